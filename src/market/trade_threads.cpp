#include "trade_threads.h"

#include "data_row.h"
#include "department_history.h"
#include "finance_table.h"
#include "http_fetch.h"
#include "margin_list.h"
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

} // namespace

TTradeThread::TTradeThread(QObject *panel, qint32 request, const QString &query, int index)
    : TThreadBase3(query, index), m_panel(panel), m_request(request)
{
}

void TTradeThread::Execute()
{
    const int kind = FIndex == 1 ? 9 : FIndex == 3 ? 10 : 11;
    postLines(m_panel, m_request, kind, FetchTradeList(FIndex, FCode), FIndex == 2 ? 12 : 10, *this);
}

TTradeSearchThread::TTradeSearchThread(QObject *panel, qint32 request, int buy, int index)
    : TThreadBase4(buy, index), m_panel(panel), m_request(request)
{
}

void TTradeSearchThread::Execute()
{
    const QString side = FBuy == 1 ? QStringLiteral("buy") : QStringLiteral("sell");
    for (const char *group : {"jgzz", "gsdzz"}) {
        if (Terminated())
            return;
        postLines(m_panel, m_request, FBuy, FetchSeatList(QString::fromLatin1(group), side, FIndex), 9,
                  *this);
    }
}

TTradeStockThread::TTradeStockThread(QObject *panel, qint32 request, int buy, int index)
    : TThreadBase4(buy, index), m_panel(panel), m_request(request)
{
}

void TTradeStockThread::Execute()
{
    const QString page = HttpGetText(TradeRankingAddress(FBuy));
    postRows(m_panel, m_request, FIndex, ReadTradeRanking(page, FIndex, FBuy < 0, &TerminateFlag()), *this);
}

TFinanceThread::TFinanceThread(QObject *panel, qint32 request, const QString &address)
    : TThreadBase2(address), m_panel(panel), m_request(request)
{
}

void TFinanceThread::Execute()
{
    postRows(m_panel, m_request, 12, ReadFinanceTables(HttpGetText(FText), &TerminateFlag()), *this);
}

TFinance2Thread::TFinance2Thread(QObject *panel, qint32 request, const QString &code, int index)
    : TThreadBase3(code, index), m_panel(panel), m_request(request)
{
}

void TFinance2Thread::Execute()
{
    postLines(m_panel, m_request, FIndex, FetchStockMargin(FCode), 6, *this);
}

TDepartmentThread::TDepartmentThread(QObject *panel, qint32 request, const QString &branch)
    : TThreadBase2(branch), m_panel(panel), m_request(request)
{
}

void TDepartmentThread::Execute()
{
    const QString page = HttpGetText(DepartmentAddress(FText));
    postRows(m_panel, m_request, 14, ReadDepartmentHistory(page, &TerminateFlag()), *this);
}
