/*
 * Turns FetchHealth readings into the text that the source-health window and the status bar show.
 * Times are shown relative to now, outcomes go through FetchOutcomeText, and anything never seen
 * shows as "-".
 */
#include "fetch_health_view.h"

#include <QDateTime>

#include <algorithm>

namespace
{

const QString kNone = QStringLiteral("-");

} // namespace

QString HealthTimeText(qint64 msSinceEpoch, qint64 nowMs)
{
    const QDateTime t = QDateTime::fromMSecsSinceEpoch(msSinceEpoch);
    // The dates are compared in local time, so a fetch just before midnight shows its date once
    // the day has turned.
    const bool today = t.date() == QDateTime::fromMSecsSinceEpoch(nowMs).date();
    return t.toString(today ? QStringLiteral("HH:mm:ss") : QStringLiteral("MM-dd HH:mm:ss"));
}

std::vector<HealthRowText> DescribeFetchHealth(const std::vector<SlotHealth> &slots, qint64 nowMs)
{
    std::vector<HealthRowText> rows;
    rows.reserve(slots.size());
    for (const SlotHealth &h : slots) {
        HealthRowText r;
        r.service = FetchSlotName(h.slot);
        if (r.service.isEmpty())
            continue; // a living slot the sources file does not use
        r.base = FetchSlotBase(h.slot);
        r.lastSuccess = h.lastSuccessMs ? HealthTimeText(*h.lastSuccessMs, nowMs) : kNone;
        r.lastFailure = h.lastFailureMs
                            ? HealthTimeText(*h.lastFailureMs, nowMs) + QLatin1Char(' ') +
                                  FetchOutcomeText(h.lastFailure, h.lastFailureStatus, h.lastFailureDetail)
                            : kNone;
        r.requests = QString::number(h.requestsToday);
        r.failures = QString::number(h.failuresToday);
        r.median = h.medianMs ? QStringLiteral("%1 ms").arg(*h.medianMs) : kNone;
        // This is the same test FetchHealth::FailingSlots uses, so the row marks agree with the
        // status-bar tooltip.
        r.failing = h.failureStreak >= FetchHealth::kFailingStreak;
        rows.push_back(std::move(r));
    }
    // The services that were asked come first, so the few that matter are not lost among the rest.
    std::stable_partition(rows.begin(), rows.end(), [](const HealthRowText &r) {
        return r.lastSuccess != kNone || r.lastFailure != kNone;
    });
    return rows;
}

QString FailingServicesText(const std::vector<int> &failingSlots)
{
    if (failingSlots.empty())
        return QStringLiteral("数据源正常");
    QStringList names;
    for (int slot : failingSlots)
        names << FetchSlotName(slot);
    return QStringLiteral("连续失败的数据源: ") + names.join(QStringLiteral(", "));
}

QString WatchQuoteSourceText(std::optional<QuoteSource> source)
{
    // nullopt means no source has been set since start-up or since Clear.
    if (!source)
        return QStringLiteral("自选股行情来源: 尚无应答");
    return QStringLiteral("自选股行情来源: %1 (%2)")
        .arg(QLatin1String(QuoteSourceKey(*source)),
             QLatin1String(TarselConfig::serviceKey(QuoteSourceService(*source))));
}
