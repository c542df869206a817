#include "trade_threads.h"

#include "data_row.h"
#include "department_history.h"
#include "finance_table.h"
#include "http_fetch.h"
#include "margin_list.h"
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
    for (const QString &line : lines) {
        if (worker.Terminated())
            return;
        QStringList fields = line.split(QLatin1Char(','));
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

// The page of a single service: its rows, or the line that says it failed; then the list is done.
void postPage(const QPointer<QObject> &panel, qint32 request, int kind, const QString &source,
              const QString &address, const std::function<QList<QStringList>(const QString &page)> &read,
              const TWorkerThread &worker)
{
    const QString page = HttpGetText(address);
    const QString why = LastFetchFailure();
    if (worker.Terminated())
        return;
    if (page.isEmpty() && !why.isEmpty()) {
        PostSourceFailure(panel, request, SourceFailuresText({{source, why}}));
        return;
    }
    postRows(panel, request, kind, read(page), worker);
    if (!worker.Terminated())
        PostListDone(panel, request, kind);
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
    if (worker.Terminated())
        return;
    if (!answered)
        PostSourceFailure(panel, request, SourceFailuresText(failures));
    else if (lastForList)
        PostListDone(panel, request, kind);
}

} // namespace

TTradeThread::TTradeThread(QObject *panel, qint32 request, const QString &query, int index)
    : TThreadBase3(query, index), m_panel(panel), m_request(request)
{
}

void TTradeThread::Execute()
{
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
    // Institutions from the Seats sources; the hot-money group has no living source.
    postFromSources(
        m_panel, m_request, FBuy, 9, *this,
        [this](const LinesBatch &batch, QList<SourceFailure> *failures) {
            return FetchInstitutionSeatLines(FBuy, FIndex, batch, &TerminateFlag(), failures);
        },
        false); // the hot-money group follows
    if (Terminated())
        return;
    const QString side = FBuy == 1 ? QStringLiteral("buy") : QStringLiteral("sell");
    postLines(m_panel, m_request, FBuy, FetchSeatList(QStringLiteral("gsdzz"), side, FIndex), 9, *this);
    if (!Terminated())
        PostListDone(m_panel, m_request, FBuy);
}

TTradeStockThread::TTradeStockThread(QObject *panel, qint32 request, int buy, int index)
    : TThreadBase4(buy, index), m_panel(panel), m_request(request)
{
}

void TTradeStockThread::Execute()
{
    postPage(
        m_panel, m_request, FIndex, QStringLiteral("hexun"), TradeRankingAddress(FBuy),
        [this](const QString &page) { return ReadTradeRanking(page, FIndex, FBuy < 0, &TerminateFlag()); },
        *this);
}

TFinanceThread::TFinanceThread(QObject *panel, qint32 request, const QString &address)
    : TThreadBase2(address), m_panel(panel), m_request(request)
{
}

void TFinanceThread::Execute()
{
    postPage(
        m_panel, m_request, 12, QStringLiteral("10jqka"), FText,
        [this](const QString &page) { return ReadFinanceTables(page, &TerminateFlag()); }, *this);
}

TFinance2Thread::TFinance2Thread(QObject *panel, qint32 request, const QString &code, int index)
    : TThreadBase3(code, index), m_panel(panel), m_request(request)
{
}

void TFinance2Thread::Execute()
{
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
    postPage(
        m_panel, m_request, 14, QStringLiteral("10jqka"), DepartmentAddress(FText),
        [this](const QString &page) { return ReadDepartmentHistory(page, &TerminateFlag()); }, *this);
}
