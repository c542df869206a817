#pragma once

#include "thread_base.h"

#include <QString>

#include <atomic>

class StockDirectory;

// Keeps the stock-code directory filled from the [Sources] Directory sources: Eastmoney's quote
// list (every A share, page by page) and the DDX data site's code script. It first loads the last
// good directory from the store (or the saved script), so names and suggestions are there at once
// and survive a start without network; a stored directory younger than a day is not fetched
// again. Otherwise it asks the sources, tries again after a failure with a pause that doubles
// each time (up to kMaxRetryMs), and once a source yields lines it replaces the directory with
// them, keeps them in the store (and the script beside it) and asks again a day later.
class TStockCodeThread : public TThreadBase
{
    Q_OBJECT
public:
    static constexpr int kFirstRetryMs = 30 * 1000;
    static constexpr int kMaxRetryMs = 30 * 60 * 1000;
    static constexpr qint64 kRefreshMs = 24LL * 60 * 60 * 1000;

    // directory defaults to the shared StockNames; savedCopy to StockDirectorySavedCopy().
    explicit TStockCodeThread(StockDirectory *directory = nullptr, const QString &savedCopy = QString(),
                              int firstRetryMs = kFirstRetryMs);

    bool Loaded() const { return m_loaded.load(std::memory_order_acquire); }

protected:
    void Cycle() override;
    int PeriodMs() const override;

private:
    void LoadSavedCopy();
    bool FetchQuoteList(QString *why);
    bool FetchScript(QString *why);
    void Keep(const QStringList &lines);

    StockDirectory &m_directory;
    const QString m_savedCopy;
    const int m_firstRetryMs;
    int m_pauseMs;     // the wait after this cycle
    int m_nextRetryMs; // the wait after the next failure
    bool m_triedSavedCopy = false;
    qint64 m_storedAgeMs = -1; // age of the stored directory at start; -1 when none
    std::atomic<bool> m_loaded{false};
};

// The DDX data site's code script and the Referer line it wants.
QString StockDirectoryAddress();
QString StockDirectoryReferer();
// Where the last good code script is kept: stockCode.js in the data folder.
QString StockDirectorySavedCopy();
