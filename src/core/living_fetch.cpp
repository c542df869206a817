/*
 * Fetches one request of the installed sources and hands its body to the reader. FetchLivingText
 * refuses on the GUI thread, looks the request up in the current sources snapshot and takes the
 * interval from TarselConfig, with the service's own interval as the fallback. It then takes the
 * service's turn and tries the hosts in order until one gives an HTTP answer. FetchLiving builds
 * on that text and passes it to ReadLivingReply. RecordLivingReplyFault books a reply that could
 * not be read to the same health slot the fetch used.
 */
#include "living_fetch.h"

#include "config.h"
#include "fetch_target.h"
#include "http_fetch.h"
#include "service_gate.h"
#include "text_codec.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QThread>

namespace
{

LivingReply failed(const QString &why)
{
    LivingReply reply;
    reply.status = LivingStatus::Failed;
    reply.why = why;
    return reply;
}

// True only when an application exists, the caller runs on its thread, and it is a GUI
// application; a console application's main thread is not refused.
bool onWindowThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread() && app->inherits("QGuiApplication");
}

} // namespace

QString FetchFailureText(FetchOutcome outcome, int httpStatus, const char *detail)
{
    // Worded as the health window and the other panels word it.
    return outcome == FetchOutcome::Answered ? QString() : FetchOutcomeText(outcome, httpStatus, detail);
}

LivingText FetchLivingText(const QString &requestName, const QHash<QString, QString> &values)
{
    LivingText text;
    if (onWindowThread()) {
        qWarning("tarsel: %s was asked for on the window's thread; not fetched", qPrintable(requestName));
        text.why = QStringLiteral("未取数");
        return text;
    }
    const std::shared_ptr<const LivingSources> sources = LivingSources::Current();
    const LivingRequest *request = sources->Request(requestName);
    if (!request) {
        text.why = QStringLiteral("数据源文件中没有 %1").arg(requestName);
        return text;
    }
    const LivingService *service = sources->Service(request->service);
    // A service interval of -1 means the sources file gave none, so 1000 ms is handed to
    // TarselConfig as this service's default instead.
    const int interval = TarselConfig::current().minIntervalMs(
        request->service,
        service && service->minIntervalMs >= 0 ? service->minIntervalMs : kDefaultLivingIntervalMs);
    const QStringList hosts = LivingRequestHosts(*sources, *request);
    const QStringList headers = LivingRequestHeaders(*sources, *request);
    // The health slot is named by the service and its first host, so every host's attempt is
    // booked to one line; each address tried is remembered under it.
    const int slot = NameLivingSlot(request->service, hosts.value(0));

    ServiceTurn turn(request->service, interval);
    if (!turn.ok()) {
        text.why = FetchFailureText(FetchOutcome::Aborted, 0);
        return text;
    }
    // This reason survives only when the host list is empty; otherwise each failing host
    // overwrites it, and the last host's failure is returned.
    text.why = QStringLiteral("没有地址");
    for (const QString &host : hosts) {
        QString error;
        const QString address = LivingRequestAddress(*request, host, values, &error);
        // An empty address means a placeholder had no value. That is the same for every host, so
        // trying the next host cannot help.
        if (address.isEmpty()) {
            text.why = error;
            return text;
        }
        RememberSlotAddress(slot, address);
        const HttpReply http = HttpGet(address, headers);
        // A stop of the worker ends the loop at once, without trying the remaining hosts.
        if (http.outcome == FetchOutcome::Aborted) {
            text.why = FetchFailureText(http.outcome, 0);
            return text;
        }
        if (http.outcome != FetchOutcome::Answered) {
            text.why = FetchFailureText(http.outcome, http.httpStatus, http.detail);
            continue; // the next host may answer
        }
        // The service's own answer, even an error, is its last word: other hosts serve the same.
        text.answered = true;
        text.why.clear();
        text.body = DecodeReplyBody(http.body);
        return text;
    }
    return text;
}

void RecordLivingReplyFault(const QString &requestName, const char *detail)
{
    const std::shared_ptr<const LivingSources> sources = LivingSources::Current();
    const LivingRequest *request = sources->Request(requestName);
    if (!request)
        return;
    FetchRecord record;
    // Uses the same slot naming as FetchLivingText (service plus first host), so the fault lands
    // on the line that booked the fetch.
    record.slot = NameLivingSlot(request->service, LivingRequestHosts(*sources, *request).value(0));
    record.startMs = QDateTime::currentMSecsSinceEpoch();
    record.outcome = FetchOutcome::Other;
    record.detail = detail;
    FetchHealth::instance().Record(record);
}

LivingReply FetchLiving(const QString &requestName, const QHash<QString, QString> &values)
{
    const LivingText text = FetchLivingText(requestName, values);
    if (!text.answered)
        return failed(text.why);
    // The snapshot is taken again because an Install may have replaced the sources during the
    // fetch; if the request is gone by then, the result is Failed.
    const std::shared_ptr<const LivingSources> sources = LivingSources::Current();
    const LivingRequest *request = sources->Request(requestName);
    if (!request)
        return failed(QStringLiteral("数据源文件中没有 %1").arg(requestName));
    return ReadLivingReply(*request, text.body, values);
}
