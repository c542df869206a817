#include "sh_index_thread.h"

#include "config.h"
#include "flow_series.h"
#include "http_fetch.h"
#include "living_fetch.h"
#include "messages.h"
#include "records.h"
#include "sh_index_feed.h"

TSHThread::TSHThread(QObject *receiver, int periodMs)
    : m_receiver(receiver), m_periodMs(periodMs),
      m_sources(SourceChooser::ForKind(QStringLiteral("IndexMinute")))
{
}

SourceAnswer TSHThread::Read(const QString &source, ShIndexBody *body)
{
    *body = ShIndexBody();
    if (source == QLatin1String("gtimg")) {
        *body = ParseShIndexBody(HttpGetText(ServiceUrl(Service::TencentMinuteData, ShIndexRequestPath())));
        const QString failure = LastFetchFailure();
        return {failure.isEmpty(), failure};
    }
    const LivingReply reply = source == QLatin1String("tencent")
                                  ? FetchLiving(QStringLiteral("tencent.index_minute"), {})
                                  : FetchLiving(QStringLiteral("eastmoney.trends"),
                                                {{QStringLiteral("secid"), QStringLiteral("1.000001")}});
    if (reply.status == LivingStatus::Failed)
        return {false, reply.why};
    const FlowMinutes minutes = ReadFlowMinutes(reply.rows);
    body->date = minutes.day;
    body->points.reserve(minutes.points.size());
    for (const FlowMinutePoint &p : minutes.points)
        body->points.push_back(ShIndexPoint{p.x, p.value});
    return {true, QString()};
}

void TSHThread::Cycle()
{
    // An unreadable value ends only this cycle: the points before it stay and the next cycle
    // reads the day again, so one bad reply does not stop the line for the rest of the day.
    ShIndexBody body;
    AskSources(
        m_sources, [&](const QString &source) { return Read(source, &body); }, nullptr);
    // Left running overnight, the line must not keep yesterday's minutes under today's.
    if (const QString day = ShIndexDayKey(body); !day.isEmpty()) {
        if (!m_day.isEmpty() && day != m_day)
            PostMessage(m_receiver, WM_BBD_INDEX, 2);
        m_day = day;
    }
    for (const ShIndexPoint &p : body.points) {
        if (Terminated())
            break;
        auto point = std::make_unique<TChartPoint>();
        point->Value = p.value;
        point->Index = p.index;
        PostMessage(m_receiver, WM_BBD_INDEX, 0, std::move(point));
    }
    PostMessage(m_receiver, WM_BBD_INDEX, 1);
}
