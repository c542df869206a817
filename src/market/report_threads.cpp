/*
 * Runs three kinds of background fetch for the reports panel and hands each result back on the
 * user-interface thread through RunForTarget, which drops the hand-over when the target object has
 * gone by then. TReportThread fetches list rows and sends them to its receiver as a TMessageEvent
 * carrying a TReportRows payload. TReportViewThread fetches one report page and passes its HTML to
 * a show callback. TReportOptionsThread fetches entries for each type in turn and passes each
 * non-empty answer to a store callback.
 */
#include "report_threads.h"

#include "http_fetch.h"
#include "report_living.h"
#include "report_option_fetch.h"
#include "report_reader.h"
#include "report_request.h"
#include "source_chooser.h"
#include "ui_thread_call.h"

#include <QCoreApplication>

namespace
{

// Runs fn on the user-interface thread later if target still exists then. The pointer is looked at
// only on that thread, where it cannot go stale under us.
void RunForTarget(const QPointer<QObject> &target, std::function<void()> fn)
{
    // The QPointer check happens inside the queued call, at the moment it runs, not when it is
    // queued.
    RunOnUiThread([target, fn = std::move(fn)] {
        if (target)
            fn();
    });
}

} // namespace

TReportThread::TReportThread(QObject *receiver, qint32 request, const ReportListAsk &ask)
    : TThreadBase3(ask.partAddress, ask.shape), FHandle(receiver), FRequest(request), FAsk(ask)
{
}

void TReportThread::Execute()
{
    QList<TRowRecord> found;
    QString source;
    QList<SourceFailure> failures;
    const bool answered = FetchReportRows(FAsk, &found, &source, &failures, &TerminateFlag());
    // A terminated thread sends nothing, not even an empty answer.
    if (Terminated())
        return;
    // When no source answered, the rows go out empty even if found holds some, and Failure then
    // carries the reason.
    auto rows = std::make_unique<TReportRows>(FRequest, answered ? found : QList<TRowRecord>());
    if (answered)
        rows->Source = source;
    else
        rows->Failure = SourceFailuresText(failures);
    // std::function needs a copyable callable and a unique_ptr cannot be copied, so the payload
    // travels inside a shared holder that the lambda copies.
    auto record = std::make_shared<std::unique_ptr<TPayload>>(std::move(rows));
    const QPointer<QObject> target = FHandle;
    const int shape = FIndex;
    RunForTarget(target, [target, shape, record] {
        // The payload is moved out of the holder here; the event owns it from then on.
        TMessageEvent event(WM_REPORT_RESULT, shape, std::move(*record));
        // sendEvent delivers at once, so the event on the stack outlives its handling.
        QCoreApplication::sendEvent(target.data(), &event);
    });
}

TReportViewThread::TReportViewThread(QObject *context, qint32 request, const QString &reportId, ShowFn show)
    : TThreadBase2(reportId), FContext(context), FRequest(request), FShow(std::move(show))
{
}

void TReportViewThread::Execute()
{
    FPage = HttpGetText(ReportViewAddress(FText));
    QString failure = LastFetchFailure();
    // An empty body with no fetch failure still counts as a failure, so the page always says
    // something.
    if (failure.isEmpty() && FPage.isEmpty())
        failure = QStringLiteral("空回复");
    FPage = failure.isEmpty() ? ReportArticleHtml(ReportArticleText(FPage)) : ReportFailureHtml(failure);
    // The lambda takes its own copies of the callback, request and page, so the user-interface
    // thread reads no member of this thread.
    RunForTarget(FContext, [show = FShow, request = FRequest, html = FPage] {
        if (show)
            show(request, html);
    });
}

TReportOptionsThread::TReportOptionsThread(QObject *context, QList<int> types, StoreFn store)
    : FContext(context), FTypes(std::move(types)), FStore(std::move(store))
{
}

void TReportOptionsThread::Execute()
{
    for (const int type : FTypes) {
        QList<QPair<QString, QString>> entries;
        // The conditions short-circuit: once terminated, the remaining types are passed over
        // without fetching. A type whose fetch went unanswered or came back empty never reaches
        // store.
        if (Terminated() || !FetchReportOptionEntries(type, &entries, &TerminateFlag()).answered ||
            entries.isEmpty())
            continue;
        RunForTarget(FContext, [store = FStore, type, entries] {
            if (store)
                store(type, entries);
        });
    }
}
