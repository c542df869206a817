#include "living_fetch.h"

#include "config.h"
#include "fetch_target.h"
#include "http_fetch.h"
#include "service_gate.h"
#include "text_codec.h"

#include <QCoreApplication>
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

LivingReply FetchLiving(const QString &requestName, const QHash<QString, QString> &values)
{
    if (onWindowThread()) {
        qWarning("tarsel: %s was asked for on the window's thread; not fetched", qPrintable(requestName));
        return failed(QStringLiteral("未取数"));
    }
    const std::shared_ptr<const LivingSources> sources = LivingSources::Current();
    const LivingRequest *request = sources->Request(requestName);
    if (!request)
        return failed(QStringLiteral("数据源文件中没有 %1").arg(requestName));
    const LivingService *service = sources->Service(request->service);
    const int interval = TarselConfig::current().minIntervalMs(
        request->service,
        service && service->minIntervalMs >= 0 ? service->minIntervalMs : kDefaultLivingIntervalMs);
    const QStringList hosts = LivingRequestHosts(*sources, *request);
    const QStringList headers = LivingRequestHeaders(*sources, *request);
    const int slot = NameLivingSlot(request->service, hosts.value(0));

    ServiceTurn turn(request->service, interval);
    if (!turn.ok())
        return failed(FetchFailureText(FetchOutcome::Aborted, 0));
    LivingReply reply = failed(QStringLiteral("没有地址"));
    for (const QString &host : hosts) {
        QString error;
        const QString address = LivingRequestAddress(*request, host, values, &error);
        if (address.isEmpty())
            return failed(error);
        RememberSlotAddress(slot, address);
        const HttpReply http = HttpGet(address, headers);
        if (http.outcome == FetchOutcome::Aborted)
            return failed(FetchFailureText(http.outcome, 0));
        if (http.outcome != FetchOutcome::Answered) {
            reply = failed(FetchFailureText(http.outcome, http.httpStatus, http.detail));
            continue; // the next host may answer
        }
        // The service's own answer, even an error, is its last word: other hosts serve the same.
        return ReadLivingReply(*request, DecodeReplyBody(http.body), values);
    }
    return reply;
}
