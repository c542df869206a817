/*
 * Implements the market-data workers. Each Execute hands a source fetch a batch callback and the
 * worker's terminate flag; postFromSources or postRowsFromSources then posts every line or row as
 * it arrives, tagged with the request number, to the guarded panel, and ends with either the
 * list-done message or, when no source answered, the sources' failure text. Once the worker is
 * terminated nothing more is posted.
 */
#include "trade_threads.h"

#include "data_row.h"
#include "department_history.h"
#include "finance_table.h"
#include "hot_money_seats.h"
#include "margin_list.h"
#include "market_lists_living.h"
#include "market_living.h"
#include "seat_list.h"
#include "trade_list.h"
#include "trade_ranking.h"

namespace
{

// Lines of a list builder: fields split at every ",", the first count of them posted.
void postLines(const QPointer<QObject> &panel, qint32 request, int kind, const QStringList &lines, int count,
               const TWorkerThread &worker)
{
    // Terminated is checked before each line, so a stop can leave a batch half posted.
    for (const QString &line : lines) {
        if (worker.Terminated())
            return;
        QStringList fields = line.split(QLatin1Char(','));
        // Example: with count 10 a twelve-field line posts its first ten fields; a line with fewer
        // fields is posted as it is.
        if (fields.size() > count)
            fields.resize(count);
        PostDataRow(panel, kind, DataRowOf(fields, request));
    }
}

void postRows(const QPointer<QObject> &panel, qint32 request, int kind, const QList<QStringList> &rows,
              const TWorkerThread &worker)
{
    for (const QStringList &row : rows) {
        if (worker.Terminated())
            return;
        PostDataRow(panel, kind, DataRowOf(row, request));
    }
}

// Lines as they arrive from a query's sources; when every source failed, the panel says so.
void postFromSources(const QPointer<QObject> &panel, qint32 request, int kind, int count,
                     const TWorkerThread &worker,
                     const std::function<bool(const LinesBatch &, QList<SourceFailure> *)> &fetch,
                     bool lastForList = true)
{
    QList<SourceFailure> failures;
    const bool answered = fetch(
        [&](const QStringList &lines) { postLines(panel, request, kind, lines, count, worker); }, &failures);
    // A terminated worker posts neither the failure text nor the list-done message, even when
    // fetch answered.
    if (worker.Terminated())
        return;
    if (!answered)
        PostSourceFailure(panel, request, SourceFailuresText(failures));
    else if (lastForList)
        PostListDone(panel, request, kind);
}

// Rows as they arrive from a query's sources; when every source failed, the panel says so.
void postRowsFromSources(const QPointer<QObject> &panel, qint32 request, int kind,
                         const TWorkerThread &worker,
                         const std::function<bool(const RowsBatch &, QList<SourceFailure> *)> &fetch)
{
    QList<SourceFailure> failures;
    const bool answered = fetch(
        [&](const QList<QStringList> &rows) { postRows(panel, request, kind, rows, worker); }, &failures);
    if (worker.Terminated())
        return;
    if (!answered)
        PostSourceFailure(panel, request, SourceFailuresText(failures));
    else
        PostListDone(panel, request, kind);
}

} // namespace

TTradeThread::TTradeThread(QObject *panel, qint32 request, const QString &query, int index)
    : TThreadBase3(query, index), m_panel(panel), m_request(request)
{
}

void TTradeThread::Execute()
{
    // Example: FIndex 1 posts kind 9, 3 posts kind 10 and any other (2) posts kind 11; insider
    // lines keep twelve fields, the others ten.
    const int kind = FIndex == 1 ? 9 : FIndex == 3 ? 10 : 11;
    postFromSources(m_panel, m_request, kind, FIndex == 2 ? 12 : 10, *this,
                    [this](const LinesBatch &batch, QList<SourceFailure> *failures) {
                        return FetchTradeLines(FIndex, FCode, batch, &TerminateFlag(), failures);
                    });
}

TTradeSearchThread::TTradeSearchThread(QObject *panel, qint32 request, int buy, int index)
    : TThreadBase4(buy, index), m_panel(panel), m_request(request)
{
}

void TTradeSearchThread::Execute()
{
    // Institutions, then the hot-money branches, each from the Seats sources.
    postFromSources(
        m_panel, m_request, FBuy, 9, *this,
        [this](const LinesBatch &batch, QList<SourceFailure> *failures) {
            return FetchInstitutionSeatLines(FBuy, FIndex, batch, &TerminateFlag(), failures);
        },
        false); // the hot-money group follows
    // A stop during the institutions' query skips the hot-money query; a failed institutions query
    // posts its failure text and the second query still runs.
    if (Terminated())
        return;
    postFromSources(
        m_panel, m_request, FBuy, 9, *this, [this](const LinesBatch &batch, QList<SourceFailure> *failures) {
            return FetchHotMoneySeatLines(FBuy, FIndex, QString(), batch, &TerminateFlag(), failures);
        });
}

TTradeStockThread::TTradeStockThread(QObject *panel, qint32 request, int buy, int index)
    : TThreadBase4(buy, index), m_panel(panel), m_request(request)
{
}

void TTradeStockThread::Execute()
{
    // FIndex is both the section kind passed to the fetch and the kind posted.
    postRowsFromSources(m_panel, m_request, FIndex, *this,
                        [this](const RowsBatch &batch, QList<SourceFailure> *failures) {
                            return FetchRankingRows(FBuy, FIndex, batch, &TerminateFlag(), failures);
                        });
}

TFinanceThread::TFinanceThread(QObject *panel, qint32 request, const QString &address)
    : TThreadBase2(address), m_panel(panel), m_request(request)
{
}

void TFinanceThread::Execute()
{
    postRowsFromSources(m_panel, m_request, 12, *this,
                        [this](const RowsBatch &batch, QList<SourceFailure> *failures) {
                            return FetchMarginDayRows(FText, batch, &TerminateFlag(), failures);
                        });
}

TFinance2Thread::TFinance2Thread(QObject *panel, qint32 request, const QString &code, int index)
    : TThreadBase3(code, index), m_panel(panel), m_request(request)
{
}

void TFinance2Thread::Execute()
{
    // FIndex is the kind posted; each line is cut to its first six fields.
    postFromSources(m_panel, m_request, FIndex, 6, *this,
                    [this](const LinesBatch &batch, QList<SourceFailure> *failures) {
                        return FetchStockMarginLines(FCode, batch, &TerminateFlag(), failures);
                    });
}

TDepartmentThread::TDepartmentThread(QObject *panel, qint32 request, const QString &branch)
    : TThreadBase2(branch), m_panel(panel), m_request(request)
{
}

void TDepartmentThread::Execute()
{
    postRowsFromSources(m_panel, m_request, 14, *this,
                        [this](const RowsBatch &batch, QList<SourceFailure> *failures) {
                            return FetchBranchHistoryRows(FText, batch, &TerminateFlag(), failures);
                        });
}
