#pragma once

#include "thread_base.h"

#include <QString>

#include <atomic>

class StockDirectory;

// Keeps the stock-code directory filled from the DDX data site's code script. It first loads the
// copy saved by the last good fetch, so names are there at once and survive a start without
// network; then it fetches the script, tries again after a failure with a pause that doubles
// each time (up to kMaxRetryMs), and once a fetch yields lines it replaces the directory with
// them, saves the script and idles until stopped.
class TStockCodeThread : public TThreadBase
{
    Q_OBJECT
public:
    static constexpr int kFirstRetryMs = 30 * 1000;
    static constexpr int kMaxRetryMs = 30 * 60 * 1000;

    // directory defaults to the shared StockNames; savedCopy to StockDirectorySavedCopy().
    explicit TStockCodeThread(StockDirectory *directory = nullptr, const QString &savedCopy = QString(),
                              int firstRetryMs = kFirstRetryMs);

    bool Loaded() const { return m_loaded.load(std::memory_order_acquire); }

protected:
    void Cycle() override;
    int PeriodMs() const override;

private:
    void LoadSavedCopy();

    StockDirectory &m_directory;
    const QString m_savedCopy;
    int m_pauseMs;     // the wait after this cycle
    int m_nextRetryMs; // the wait after the next failure
    bool m_triedSavedCopy = false;
    std::atomic<bool> m_loaded{false};
};

// The DDX data site's code script and the Referer line it wants.
QString StockDirectoryAddress();
QString StockDirectoryReferer();
// Where the last good code script is kept: stockCode.js in the data folder.
QString StockDirectorySavedCopy();
