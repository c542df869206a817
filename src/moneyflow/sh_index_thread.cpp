#include "sh_index_thread.h"

#include "config.h"
#include "http_fetch.h"
#include "messages.h"
#include "records.h"
#include "sh_index_feed.h"

TSHThread::TSHThread(QObject *receiver, int periodMs) : m_receiver(receiver), m_periodMs(periodMs) {}

void TSHThread::Cycle()
{
    // An unreadable value ends only this cycle: the points before it stay and the next cycle
    // reads the day again, so one bad reply does not stop the line for the rest of the day.
    const ShIndexBody body =
        ParseShIndexBody(HttpGetText(ServiceUrl(Service::TencentMinuteData, ShIndexRequestPath())));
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
