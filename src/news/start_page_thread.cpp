/*
 * Runs the start page's refresh on a worker. Each Cycle fetches the indexes and watched stocks
 * from the configured quote sources, then the stored feed items, then the market lists, and stamps
 * the time last. No step touches StartFigures directly: each wraps a Set or Fail in a Patch and
 * hands it to m_sink as soon as that section is known, so sections fill one by one. MarketStep
 * passes a StartBreadth holding the movers' limit counts into BreadthAndIndustriesStep, which
 * merges it with the breadth counts. Terminated is checked between fetches, so a shutdown does not
 * wait for the remaining requests.
 */
#include "start_page_thread.h"

#include "config.h"
#include "feed_store.h"
#include "fetch_health.h"
#include "http_fetch.h"
#include "living_fetch.h"
#include "market_snapshot.h"
#include "quote_lines.h"
#include "source_chooser.h"
#include "start_market.h"
#include "watch_codes.h"

#include <QHash>
#include <QTime>

namespace
{

constexpr int kMoverRows = 10;
constexpr int kMoverPage = 100; // rows the mover requests ask for (the service's page limit)
constexpr int kIndustries = 5;
constexpr int kFeedItems = 10;
constexpr int kFuturesRows = 3; // the quote requests skip the watch list's first three rows

QString failureLine(const QString &source, const QString &why)
{
    // An empty reason becomes "无可用回复", so every failure line names a cause.
    return SourceFailuresText({{source, why.isEmpty() ? QStringLiteral("无可用回复") : why}});
}

} // namespace

const QList<std::pair<QString, QString>> &StartIndexCodes()
{
    static const QList<std::pair<QString, QString>> codes = {
        {QStringLiteral("0000001"), QStringLiteral("上证指数")},
        {QStringLiteral("1399001"), QStringLiteral("深证成指")},
        {QStringLiteral("1399006"), QStringLiteral("创业板指")},
        {QStringLiteral("0000688"), QStringLiteral("科创50")},
        {QStringLiteral("0000300"), QStringLiteral("沪深300")},
    };
    return codes;
}

void SplitStartQuotes(const QList<QuoteRow> &rows, const QStringList &watchCodes, QList<StartQuote> *indexes,
                      QList<StartQuote> *watched)
{
    QHash<QString, QuoteRow> byCode;
    for (const QuoteRow &row : rows)
        byCode.insert(row.code, row);
    auto quoteOf = [](const QString &quoteCode, const QuoteRow &row, const QString &fallbackName) {
        StartQuote q;
        // A quote code carries a market digit before the six-digit code: a leading 0 gives sh, and
        // any other digit gives sz.
        q.code = quoteCode.mid(1);
        q.market = quoteCode.startsWith(QLatin1Char('0')) ? QStringLiteral("sh") : QStringLiteral("sz");
        q.name = row.name.isEmpty() ? fallbackName : row.name;
        q.price = row.price;
        q.percent = row.percent;
        // price = close * (1 + percent / 100)
        const double close = row.percent > -100 ? row.price / (1 + row.percent / 100) : 0;
        q.change = row.price - close;
        return q;
    };
    // Indexes keep StartIndexCodes order and take its name when the row has none. Codes missing
    // from the reply are left out rather than shown as zero, and a code repeated in rows keeps its
    // last row.
    for (const auto &[code, name] : StartIndexCodes())
        if (byCode.contains(code))
            indexes->append(quoteOf(code, byCode.value(code), name));
    for (const QString &code : watchCodes)
        if (byCode.contains(code))
            watched->append(quoteOf(code, byCode.value(code), QString()));
}

QString StartLiveNewsFailure()
{
    QList<SourceFailure> failures;
    for (Service s : {Service::LiveSohu, Service::LiveSina, Service::LiveCnfol, Service::LiveEastmoney,
                      Service::LiveHexun, Service::LiveJrj}) {
        const SlotHealth h = FetchHealth::instance().Slot(int(s));
        // A slot counts as failed when its latest failure is newer than its latest success. One
        // that never failed, or was never fetched, ends the loop with "", so a line comes back
        // only when all six failed.
        const bool failedLast = h.lastFailureMs && (!h.lastSuccessMs || *h.lastSuccessMs < *h.lastFailureMs);
        if (!failedLast)
            return QString();
        failures.append({QLatin1String(TarselConfig::serviceKey(s)),
                         FetchFailureText(h.lastFailure, h.lastFailureStatus, h.lastFailureDetail)});
    }
    return SourceFailuresText(failures);
}

TStartPageThread::TStartPageThread(std::function<void(Patch)> sink, int periodMs)
    : m_sink(std::move(sink)), m_periodMs(periodMs), m_sources(TarselConfig::current().quoteSources)
{
}

void TStartPageThread::Run()
{
    // bRun is set before SetEvent, so the check at the top of Cycle does not skip the cycle that
    // SetEvent starts.
    bRun = true;
    SetEvent();
}

void TStartPageThread::Stop()
{
    bRun = false;
}

void TStartPageThread::Cycle()
{
    if (!bRun)
        return;
    QuotesStep();
    // A Stop or shutdown during the quote fetches ends the cycle here; after this point the steps
    // check only Terminated.
    if (Terminated() || !bRun)
        return;
    FeedStep();
    MarketStep();
    const QString stamp = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
    // The stamp is patched last, so it shows when the cycle finished, even if some sections
    // failed.
    m_sink([stamp](StartFigures &f) { f.updated = stamp; });
}

void TStartPageThread::QuotesStep()
{
    const QStringList watched = WatchedStockCodes(WatchCodes().Snapshot());
    // The list starts with kFuturesRows empty codes because the quote requests skip the first
    // three rows; index codes and watched codes follow.
    QStringList codes(kFuturesRows, QString());
    for (const auto &index : StartIndexCodes())
        codes.append(index.first);
    codes.append(watched);

    QList<SourceFailure> failures;
    for (QuoteSource source : m_sources.CycleOrder()) {
        const QString body = HttpGetText(QuoteSourceAddress(source, codes));
        // The failure reason is read straight after the fetch and before parsing, so it belongs to
        // this request.
        const QString why = LastFetchFailure();
        const QuoteStep step = ParseQuoteSource(source, body, codes);
        // The first source that yields any row wins and is reported to m_sources as answered; both
        // sections are set together from that one reply.
        if (!step.rows.isEmpty()) {
            m_sources.Answered(source);
            QList<StartQuote> indexes;
            QList<StartQuote> watchRows;
            SplitStartQuotes(step.rows, watched, &indexes, &watchRows);
            m_sink([indexes, watchRows](StartFigures &f) {
                f.indexes.Set(indexes);
                f.watchList.Set(watchRows);
            });
            return;
        }
        failures.append(
            {QLatin1String(QuoteSourceKey(source)), why.isEmpty() ? QStringLiteral("回复无法识别") : why});
        if (Terminated())
            return;
    }
    // This is reached only when every source failed; both sections get the same line naming each
    // source.
    const QString line = SourceFailuresText(failures);
    m_sink([line](StartFigures &f) {
        f.indexes.Fail(line);
        f.watchList.Fail(line);
    });
}

void TStartPageThread::FeedStep()
{
    QList<StartNewsItem> items;
    for (const StoredFeedItem &item : LatestFeedItems(kFeedItems))
        items.append({item.dt.mid(5, 11), item.title, item.author, item.url});
    m_sink([items](StartFigures &f) { f.feedItems.Set(items); });
}

void TStartPageThread::MarketStep()
{
    StartBreadth limits;
    // A whole-market snapshot younger than a minute (the screens read one) gives the movers and
    // exact limit counts at no cost; the page never reads one itself: 56 requests a minute against
    // its own two.
    if (const MarketSnapshotPtr snap = MarketSnapshotCache::instance().Cached()) {
        const QList<QStringList> up = StartMoverRowsOfSnapshot(snap->stocks, true);
        const QList<QStringList> down = StartMoverRowsOfSnapshot(snap->stocks, false);
        // pageSize is one more than the list length, so *atLeast always ends false: the snapshot
        // holds every stock, so the counts are exact.
        limits.limitUp = StartLimitCount(up, true, int(up.size()) + 1, &limits.limitUpAtLeast);
        limits.limitDown = StartLimitCount(down, false, int(down.size()) + 1, &limits.limitDownAtLeast);
        const QList<StartMover> gainers = StartMoversFromRows(up, kMoverRows);
        const QList<StartMover> losers = StartMoversFromRows(down, kMoverRows);
        m_sink([gainers, losers](StartFigures &f) {
            f.gainers.Set(gainers);
            f.losers.Set(losers);
        });
    } else {
        // Without a snapshot, the two mover requests fill limits; a failed request leaves its
        // count at -1, which the page shows as "-".
        MoversStep(&limits);
    }
    if (Terminated())
        return;
    BreadthAndIndustriesStep(limits);
}

void TStartPageThread::MoversStep(StartBreadth *limitsOut)
{
    StartBreadth &limits = *limitsOut;
    const LivingReply gainers = FetchLiving(QStringLiteral("eastmoney.start_gainers"), {});
    if (gainers.status == LivingStatus::Failed) {
        const QString line = failureLine(QStringLiteral("eastmoney"), gainers.why);
        m_sink([line](StartFigures &f) { f.gainers.Fail(line); });
    } else {
        // With kMoverPage as the page size, a full reply of 100 rows whose last row is still at
        // the limit marks the count as a lower bound.
        limits.limitUp = StartLimitCount(gainers.rows, true, kMoverPage, &limits.limitUpAtLeast);
        const QList<StartMover> movers = StartMoversFromRows(gainers.rows, kMoverRows);
        m_sink([movers](StartFigures &f) { f.gainers.Set(movers); });
    }
    if (Terminated())
        return;
    const LivingReply losers = FetchLiving(QStringLiteral("eastmoney.start_losers"), {});
    if (losers.status == LivingStatus::Failed) {
        const QString line = failureLine(QStringLiteral("eastmoney"), losers.why);
        m_sink([line](StartFigures &f) { f.losers.Fail(line); });
    } else {
        limits.limitDown = StartLimitCount(losers.rows, false, kMoverPage, &limits.limitDownAtLeast);
        const QList<StartMover> movers = StartMoversFromRows(losers.rows, kMoverRows);
        m_sink([movers](StartFigures &f) { f.losers.Set(movers); });
    }
}

void TStartPageThread::BreadthAndIndustriesStep(const StartBreadth &limits)
{
    const LivingReply breadth = FetchLiving(QStringLiteral("eastmoney.start_breadth"), {});
    // Starting from limits carries the limit counts into the breadth section, since
    // StartBreadthFromRows keeps them.
    StartBreadth figures = limits;
    // A reply that arrived but had no readable row fails the section too, with "回复无法识别" as its
    // reason.
    if (breadth.status == LivingStatus::Failed || !StartBreadthFromRows(breadth.rows, &figures)) {
        const QString line = failureLine(QStringLiteral("eastmoney"), breadth.status == LivingStatus::Failed
                                                                          ? breadth.why
                                                                          : QStringLiteral("回复无法识别"));
        m_sink([line](StartFigures &f) { f.breadth.Fail(line); });
    } else {
        m_sink([figures](StartFigures &f) { f.breadth.Set(figures); });
    }
    if (Terminated())
        return;
    const LivingReply industries = FetchLiving(QStringLiteral("eastmoney.start_industries"), {});
    if (industries.status == LivingStatus::Failed) {
        const QString line = failureLine(QStringLiteral("eastmoney"), industries.why);
        m_sink([line](StartFigures &f) { f.industries.Fail(line); });
    } else {
        const QList<StartIndustry> rows = StartIndustriesFromRows(industries.rows, kIndustries);
        m_sink([rows](StartFigures &f) { f.industries.Set(rows); });
    }
}
