#pragma once

#include "quote_row.h"
#include "quote_sources.h"
#include "thread_base.h"

#include <QObject>

#include <atomic>

class WatchCodeList;

// Keeps the watch list live: every ten seconds while running, the three futures rows from Sina
// and every watched stock from the first quote source that answers (NetEase's money feed, Sina,
// Tencent, as configured), each row posted to the receiver as a TStockQuote with WM_STOCK_QUOTES.
class TStockThread : public TThreadBase
{
    Q_OBJECT
public:
    static constexpr int kPeriodMs = 10000;

    // receiver must outlive the worker (stop it first); codes defaults to the shared WatchCodes.
    explicit TStockThread(QObject *receiver, WatchCodeList *codes = nullptr, int periodMs = kPeriodMs);

    // Fetch again at once and every period from now on.
    void Run();
    // Fetch nothing until Run; a cycle under way finishes.
    void Stop();
    bool IsRunning() const { return bRun.load(); }

protected:
    void Cycle() override;
    int PeriodMs() const override { return m_periodMs; }

private:
    void FuturesStep();
    void QuotesStep();
    void Post(const QuoteStep &step);

    std::atomic<bool> bRun{true};
    QObject *const m_receiver;
    WatchCodeList &m_codes;
    const int m_periodMs;
    QuoteSourceChooser m_sources; // used by the worker thread only
};
