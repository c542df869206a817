#pragma once

#include "quote_sources.h"
#include "start_figures.h"
#include "thread_base.h"

#include <QStringList>

#include <atomic>
#include <functional>

// The main indexes, by quote code ("0" + code on Shanghai, "1" + code on Shenzhen) and name:
// 上证指数, 深证成指, 创业板指, 科创50, 沪深300.
const QList<std::pair<QString, QString>> &StartIndexCodes();

// Splits one quote step into the indexes (in StartIndexCodes order) and the watched stocks (in the
// order of watchCodes, quote codes without the futures rows). The change against the previous
// close is worked out from the price and the percent.
void SplitStartQuotes(const QList<QuoteRow> &rows, const QStringList &watchCodes, QList<StartQuote> *indexes,
                      QList<StartQuote> *watched);

// When every live-news site failed at its latest fetch (and none has answered since), the line
// that says so ("数据源无响应: LiveSohu (拒绝连接), …"); "" while any answers or none was asked.
QString StartLiveNewsFailure();

// Keeps the start page's figures fresh while it is shown: every minute, the indexes and the watch
// list from the watch list's quote sources, the market lists from the living requests of
// start.json, and the newest stored feed items. Each section goes to the sink as soon as it is
// read (on this worker's thread; the sink hands it on to the window's thread).
class TStartPageThread : public TThreadBase
{
    Q_OBJECT
public:
    static constexpr int kPeriodMs = 60000;
    using Patch = std::function<void(StartFigures &)>;

    explicit TStartPageThread(std::function<void(Patch)> sink, int periodMs = kPeriodMs);

    // Refresh at once and every period from now on; Stop: nothing until Run (a cycle under way ends).
    void Run();
    void Stop();
    bool IsRunning() const { return bRun.load(); }

protected:
    void Cycle() override;
    int PeriodMs() const override { return m_periodMs; }

private:
    void QuotesStep();
    void MarketStep();
    void MoversStep(StartBreadth *limits);
    void BreadthAndIndustriesStep(const StartBreadth &limits);
    void FeedStep();

    std::atomic<bool> bRun{false};
    const std::function<void(Patch)> m_sink;
    const int m_periodMs;
    QuoteSourceChooser m_sources; // this worker's thread only
};
