#pragma once

#include "records.h"

#include <QPointer>
#include <QStringList>

#include <memory>

// A market-data row as the panel receives it (WM_DATA_RESULT, wParam = the list kind), tagged with
// the number of the query that asked for it, so that rows of a superseded query can be dropped.
struct TDataRow : TRowRecord {
    qint32 Request = 0;
};

// A row whose Col1, Col2, ... are the fields in order (at most twelve are kept).
std::unique_ptr<TDataRow> DataRowOf(const QStringList &fields, qint32 request);

// How many fields the panel shows for a kind: 9, 10 for kinds 9 and 10, 12 for kind 11.
int DataRowFieldCount(int kind);

// The kind of the row that says every source of the query failed: Col6 (the long column) is the
// failure line's text
// ("数据源无响应: eastmoney (HTTP 403), netease (拒绝连接)"), after the rows that came before it.
constexpr int kSourceFailureKind = 99;
void PostSourceFailure(const QPointer<QObject> &panel, qint32 request, const QString &text);

// The kind of the row that ends a query's rows for one list (Col1: that list's kind), after every
// row of it: a list that has none by then answered with nothing.
constexpr int kListDoneKind = 98;
void PostListDone(const QPointer<QObject> &panel, qint32 request, int kind);

// Hands the row to the panel on the user-interface thread, in the order posted; a panel that is
// gone by then gets nothing. Safe from any thread. Rows are handed over a few milliseconds' worth
// at a time, so a long list never holds the window up.
void PostDataRow(const QPointer<QObject> &panel, int kind, std::unique_ptr<TDataRow> row);
