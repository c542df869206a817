#include "search_sources.h"

#include "config.h"
#include "ddx_card.h"
#include "hot_money_seats.h"
#include "http_fetch.h"
#include "list_layout.h"
#include "margin_list.h"
#include "market_living.h"
#include "pool_card.h"
#include "search_html.h"
#include "seat_list.h"
#include "stock_news.h"
#include "trade_list.h"

#include <QUrl>

namespace
{

// Collects every batch of a kind's fetch; when all its sources failed, which and why.
SourceLines collectLines(const std::function<bool(const LinesBatch &, QList<SourceFailure> *)> &fetch)
{
    QStringList lines;
    QList<SourceFailure> failures;
    if (!fetch([&lines](const QStringList &batch) { lines += batch; }, &failures))
        return SourceLines::Failed(SourceFailuresText(failures));
    return lines;
}

} // namespace

QString RumourAddress(const QString &code)
{
    return SiteUrl(QStringLiteral("Search.aspx?Code=") + QString::fromLatin1(QUrl::toPercentEncoding(code)));
}

SearchSources DefaultSearchSources()
{
    SearchSources s;
    s.ddxCard = [](const QString &marketCode) { return BuildDDXCard(marketCode, QString()); };
    s.poolCard = [](const QString &marketCode) { return BuildPoolCard(marketCode); };
    // The own service's rumours; when it does not answer, the stock's latest news instead.
    s.rumours = [](const QString &code) -> SourceReply {
        const QString body = HttpGetText(RumourAddress(code));
        const QString failure = LastFetchFailure();
        if (failure.isEmpty() && SearchRumourBlock(body))
            return body;
        QString news, why;
        if (FetchStockNewsRumours(code, &news, &why))
            return news;
        const QString own = !failure.isEmpty()         ? failure
                            : body.trimmed().isEmpty() ? QStringLiteral("空回复")
                                                       : QStringLiteral("回复无法识别");
        return SourceReply::Failed(
            SourceFailuresText({{QStringLiteral("tarsel"), own}, {QStringLiteral("eastmoney"), why}}));
    };
    // The market steps ask their kinds' sources in order, the data centre first by default; when
    // every source failed, the step says which were asked and why.
    s.tradeList = [](int kind, const QString &query) {
        return collectLines([&](const LinesBatch &batch, QList<SourceFailure> *failures) {
            return FetchTradeLines(kind, query, batch, nullptr, failures);
        });
    };
    s.stockMargin = [](const QString &code) {
        return collectLines([&](const LinesBatch &batch, QList<SourceFailure> *failures) {
            return FetchStockMarginLines(code, batch, nullptr, failures);
        });
    };
    s.seatList = [](const QString &group, const QString &side, int days, const QString &code) {
        const int buy = side == QLatin1String("buy") ? 1 : 2;
        // Each group's seats of this stock alone.
        if (group != QLatin1String("jgzz"))
            return collectLines([&](const LinesBatch &batch, QList<SourceFailure> *failures) {
                return FetchHotMoneySeatLines(buy, days, code, batch, nullptr, failures);
            });
        return collectLines([&](const LinesBatch &batch, QList<SourceFailure> *failures) {
            return FetchInstitutionSeatLines(buy, days, batch, nullptr, failures, code);
        });
    };
    s.titleRow = [](int cls) { return TitleRowHtml(cls); };
    return s;
}
