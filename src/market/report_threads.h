#pragma once

#include "messages.h"
#include "records.h"
#include "report_living.h"
#include "thread_base.h"

#include <QList>
#include <QPair>
#include <QPointer>

#include <functional>

// The rows of one list answer, all at once (WM_REPORT_RESULT, wParam = the shape). Request is the
// number of the panel's request that asked, so that the panel drops the rows of a request it has
// since replaced.
struct TReportRows : TPayload {
    TReportRows(qint32 request, QList<TRowRecord> rows) : Request(request), Rows(std::move(rows)) {}
    qint32 Request;
    QList<TRowRecord> Rows;
    QString Failure; // with no rows: why the service gave none ("" when it answered with none)
    QString Source;  // the source that answered ("eastmoney" or the Part's)
};

// One list request to the Reports sources: FCode is the Part's address, FIndex the answer's
// shape. Posts its rows to the receiver, or no rows at all: with the failure line when every
// source failed, without one for an answer that holds none (or none of that shape). Deletes itself
// when done.
class TReportThread : public TThreadBase3
{
    Q_OBJECT
public:
    // Create on the receiver's thread.
    TReportThread(QObject *receiver, qint32 request, const ReportListAsk &ask);

protected:
    void Execute() override;

private:
    const QPointer<QObject> FHandle;
    const qint32 FRequest;
    const ReportListAsk FAsk;
};

// Fetches one report's page (FText is the report's identifier) and hands the page to show to
// show(), called on the user-interface thread; a failed fetch hands over a page that says why, so
// that the waiting text never stays. Deletes itself.
class TReportViewThread : public TThreadBase2
{
    Q_OBJECT
public:
    using ShowFn = std::function<void(qint32 request, const QString &html)>;
    // context: show() is called only while it exists. Create on its thread.
    TReportViewThread(QObject *context, qint32 request, const QString &reportId, ShowFn show);

protected:
    void Execute() override;

private:
    const QPointer<QObject> FContext;
    const qint32 FRequest;
    const ShowFn FShow;
    QString FPage;
};

// Fetches the institutions' or industries' names and codes from the living report service, for
// each category of types, and hands every answered one to store(), called on the user-interface
// thread while context exists. Deletes itself.
class TReportOptionsThread : public TOneShotThread
{
    Q_OBJECT
public:
    using StoreFn = std::function<void(int type, const QList<QPair<QString, QString>> &entries)>;
    TReportOptionsThread(QObject *context, QList<int> types, StoreFn store);

protected:
    void Execute() override;

private:
    const QPointer<QObject> FContext;
    const QList<int> FTypes;
    const StoreFn FStore;
};
