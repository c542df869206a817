#pragma once

#include "messages.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

// What the pool workers hand to the pool panel, all with WM_POOL_RESULT. Each carries the number
// of the request it answers, so the panel drops answers to requests it has since replaced.

// The page count of a pool listing: the message's wParam.
struct TPoolPagesRecord : TPayload {
    explicit TPoolPagesRecord(int request) : Request(request) {}
    qint32 Request;
};

// The rows of one page, in one batch: the pool-type caption first, then the sub-items.
struct TPoolRowsRecord : TPayload {
    TPoolRowsRecord(int request, QList<QStringList> rows) : Request(request), Rows(std::move(rows)) {}
    qint32 Request;
    QList<QStringList> Rows;
};

// The end of a page request, after its rows: Failure is empty when the service answered (with rows
// or none), else which service failed and why ("数据源无响应: DdxPool (拒绝连接)").
struct TPoolDoneRecord : TPayload {
    TPoolDoneRecord(int request, QString failure) : Request(request), Failure(std::move(failure)) {}
    qint32 Request;
    QString Failure;
};

// One card for the browser pane: the pool history goes into element "list", the DDX card into "info".
struct TPoolCardRecord : TPayload {
    enum Element { List, Info };
    TPoolCardRecord(int request, Element element, QString html)
        : Request(request), Target(element), Html(std::move(html))
    {
    }
    qint32 Request;
    Element Target;
    QString Html;
};

// Posts a result from a worker to a panel that may be gone by then: the panel is looked at only
// on its own thread, and a panel that is gone gets nothing.
void PostPoolResult(const QPointer<QObject> &receiver, int wParam, std::unique_ptr<TPayload> record);
