/*
 * Runs one cycle per period on a worker and posts the intraday BBD line, its title and its name to
 * the receiver as WM_BBD_DATA messages. When its schedule is due, it also posts the multi-day
 * history. The living source fetches the market's flow minutes. The level-2 source first needs the
 * two data-file addresses from its page, then fetches the minute file. Per-cycle flags keep the
 * page and the history to one request each per cycle, whichever path reaches them first. The
 * panel's published point count decides when the line is told to start again.
 */
#include "bbd_thread.h"

#include "bbd_history.h"
#include "bbd_level2_page.h"
#include "bbd_minute_file.h"
#include "config.h"
#include "flow_series.h"
#include "http_fetch.h"
#include "living_fetch.h"
#include "messages.h"
#include "records.h"

#include <QElapsedTimer>

#include <algorithm>

TBBDThread::TBBDThread(QObject *receiver, std::shared_ptr<const std::atomic<int>> linePoints, int periodMs,
                       int retryMs)
    : m_receiver(receiver), m_linePoints(std::move(linePoints)), m_periodMs(periodMs), m_retryMs(retryMs),
      m_historySchedule(periodMs), m_minuteSources(SourceChooser::ForKind(QStringLiteral("Bbd"))),
      m_historySources(SourceChooser::ForKind(QStringLiteral("BbdHistory")))
{
}

void TBBDThread::Cycle()
{
    // Reset here so each cycle may read the page and the history once; FindDataFiles and
    // ReadHistoryIfDue set them.
    m_historyAsked = false;
    m_pageAsked = false;
    QList<SourceFailure> failures;
    const bool answered = AskSources(
        m_minuteSources,
        [this](const QString &source) {
            if (source == QLatin1String("eastmoney")) {
                ReadHistoryIfDue();
                return PostLivingMinutes();
            }
            // Without the data files' addresses (no network at start, a changed page) the page is
            // read again next period, so the chart comes alive once the site answers.
            if (m_bbdAddress.isEmpty() && (m_pageAsked || !FindDataFiles()))
                return SourceAnswer{false, Level2FailureTitle()};
            ReadHistoryIfDue();
            PostMinutes();
            return SourceAnswer{true, QString()};
        },
        &failures);
    // The combined failure title is posted only when more than one minute source exists and the
    // worker is not stopping.
    if (!answered && !Terminated() && m_minuteSources.Sources().size() > 1)
        PostTitle(SourceFailuresText(failures));
    // m_historyAsked makes this return at once when a source callback already asked for the
    // history this cycle.
    ReadHistoryIfDue(); // when no minute source got as far
}

void TBBDThread::ReadHistoryIfDue()
{
    if (m_historyAsked || !m_historySchedule.Due(QDateTime::currentDateTimeUtc()))
        return;
    // Set before any source is asked, so later calls in this cycle return at once even when every
    // source fails.
    m_historyAsked = true;
    bool read = false;
    AskSources(
        m_historySources, [&](const QString &source) { return ReadHistory(source, &read); }, nullptr);
    // The outcome goes to the schedule with the current UTC time, and the schedule decides when
    // Due is next true.
    if (read)
        m_historySchedule.Succeeded(QDateTime::currentDateTimeUtc());
    else
        m_historySchedule.Failed(QDateTime::currentDateTimeUtc());
}

SourceAnswer TBBDThread::ReadHistory(const QString &source, bool *read)
{
    const auto stopping = [this] { return Terminated(); };
    if (source != QLatin1String("eastmoney")) {
        // The page is asked once a cycle, whichever chart needs it first.
        if (m_historyAddress.isEmpty() && (m_pageAsked || !FindDataFiles()))
            return {false, Level2FailureTitle()};
        *read = PostBbdHistory(m_receiver, m_historyAddress, stopping);
        return {*read, *read ? QString() : QStringLiteral("历史无法读取")};
    }
    const LivingReply reply = FetchLiving(QStringLiteral("eastmoney.market_flow_day"),
                                          {{QStringLiteral("secid"), QStringLiteral("1.000001")}});
    if (reply.status == LivingStatus::Failed)
        return {false, reply.why};
    // A throttled reply has no rows: asked again with the schedule's pause, not a failed source.
    *read = PostBbdHistoryFile(
        m_receiver, FlowDayHistory(reply.rows, kBbdHistoryDays),
        QStringLiteral("主力净流入(亿元)|三日均值|五日均值|十日均值|上证指数"), stopping);
    return {true, QString()};
}

SourceAnswer TBBDThread::PostLivingMinutes()
{
    const LivingReply reply = FetchLiving(QStringLiteral("eastmoney.market_flow_minute"),
                                          {{QStringLiteral("secid"), QStringLiteral("1.000001")}});
    if (reply.status == LivingStatus::Failed)
        return {false, reply.why};
    if (reply.status == LivingStatus::NoRows)
        return {true, QString()}; // throttled or before the open: the line stays as it is
    const FlowMinutes minutes = ReadFlowMinutes(reply.rows);
    // With no counter, held is 0 and BbdLineNeedsClear(n, 0) is n < -1, never true. Example: the
    // panel holds 120 points and 118 minutes arrive; 118 < 119, so code 9 starts the line again,
    // while 119 minutes only update it.
    const int held = m_linePoints ? m_linePoints->load(std::memory_order_acquire) : 0;
    // Left running overnight, the line must not keep yesterday's minutes under today's.
    if ((!m_livingDay.isEmpty() && minutes.day != m_livingDay) ||
        BbdLineNeedsClear(int(minutes.points.size()), held))
        PostMessage(m_receiver, WM_BBD_DATA, 9);
    // The day is remembered even after a clear, so only the next change of day clears again.
    m_livingDay = minutes.day;
    const QString title =
        FlowMinuteTitle(QStringLiteral("上证指数 主力净流入"), minutes, QStringLiteral("亿元"));
    if (!title.isEmpty())
        PostTitle(title);
    for (const FlowMinutePoint &p : minutes.points) {
        // Stopping partway returns without posting the name and code 1.
        if (Terminated())
            return {true, QString()};
        auto point = std::make_unique<TChartPoint>();
        // Living points use their own X as Index, so missing minutes stay gaps. The "亿" suffix on
        // the text is what TBbdReadout checks to show this figure instead of a BBD pair.
        point->Index = p.x;
        point->Value = p.value;
        point->Text = QString::number(p.value, 'f', 2) + QStringLiteral("亿");
        PostMessage(m_receiver, WM_BBD_DATA, 3, std::move(point));
    }
    PostMessage(m_receiver, WM_BBD_DATA, 10,
                std::make_unique<TShortTextRecord>(QStringLiteral("主力净流入(亿元)")));
    PostMessage(m_receiver, WM_BBD_DATA, 1);
    return {true, QString()};
}

bool TBBDThread::FindDataFiles()
{
    // Set first, so a failed fetch still counts as this cycle's page request and the other chart
    // does not fetch it again.
    m_pageAsked = true;
    const Level2Paths paths =
        ParseLevel2Paths(HttpGetText(ServiceUrl(Service::GzvipLevel2, Level2PagePath())));
    if (!paths.found()) {
        if (!Terminated())
            PostTitle(Level2FailureTitle());
        return false;
    }
    // Both addresses are kept only when both paths were found; until then each period asks for the
    // page again.
    m_bbdAddress = Level2DataAddress(paths.bbd);
    m_historyAddress = Level2DataAddress(paths.history);
    return true;
}

void TBBDThread::PostMinutes()
{
    // The loop repeats only after an error reply; every other path returns after one read.
    while (!Terminated()) {
        const BbdMinuteFile file = ParseBbdMinuteFile(HttpGetText(m_bbdAddress));
        if (file.retry) {
            Pause(m_retryMs);
            continue;
        }
        // The header goes out as the title even when the file has no items.
        PostTitle(file.header);
        if (!file.hasItems)
            return;
        // Same test as for the living line, plus a changed first minute: the line is cleared
        // before any of this file's points are posted.
        const int held = m_linePoints ? m_linePoints->load(std::memory_order_acquire) : 0;
        // The count alone misses a new day whose file is not much shorter than the line, so a
        // changed first minute also starts the line again.
        if (BbdLineNeedsClear(file.itemCount, held) || BbdFirstMinuteChanged(file, m_firstMinute))
            PostMessage(m_receiver, WM_BBD_DATA, 9);
        // Only a file with items replaces the first minute, so an empty file leaves the comparison
        // base unchanged.
        if (!file.items.empty())
            m_firstMinute = file.items.front();
        const int n = int(file.items.size());
        for (int i = 0; i < n; ++i) {
            if (Terminated())
                return;
            auto point = std::make_unique<TChartPoint>();
            // Here Index is the item's rank in the file, not a minute X; ParseBbdMinuteFile keeps
            // the items gapless.
            point->Index = i;
            point->Value = file.items[size_t(i)].ddjc;
            point->Text = file.items[size_t(i)].ddje;
            PostMessage(m_receiver, WM_BBD_DATA, 3, std::move(point));
        }
        PostMessage(m_receiver, WM_BBD_DATA, 10,
                    std::make_unique<TShortTextRecord>(QStringLiteral("A股BBD")));
        // An incomplete file still posts its readable points and name, but not code 1.
        if (file.complete)
            PostMessage(m_receiver, WM_BBD_DATA, 1);
        return;
    }
}

void TBBDThread::PostTitle(const QString &text)
{
    PostMessage(m_receiver, WM_BBD_DATA, 2, std::make_unique<TShortTextRecord>(text));
}

void TBBDThread::Pause(int ms)
{
    QElapsedTimer timer;
    timer.start();
    // Sleeping in slices of at most 50 ms lets termination end the pause within about 50 ms; a
    // 5000 ms pause is about 100 slices.
    while (!Terminated()) {
        const qint64 left = ms - timer.elapsed();
        if (left <= 0)
            return;
        QThread::msleep(ulong(std::min<qint64>(left, 50)));
    }
}
