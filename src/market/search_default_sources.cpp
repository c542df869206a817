#include "search_sources.h"

#include "config.h"
#include "ddx_card.h"
#include "http_fetch.h"
#include "list_layout.h"
#include "margin_list.h"
#include "market_living.h"
#include "pool_card.h"
#include "seat_list.h"
#include "trade_list.h"

#include <QUrl>

QString RumourAddress(const QString &code)
{
    return SiteUrl(QStringLiteral("Search.aspx?Code=") + QString::fromLatin1(QUrl::toPercentEncoding(code)));
}

SearchSources DefaultSearchSources()
{
    SearchSources s;
    s.ddxCard = [](const QString &marketCode) { return BuildDDXCard(marketCode, QString()); };
    s.poolCard = [](const QString &marketCode) { return BuildPoolCard(marketCode); };
    s.rumours = [](const QString &code) { return HttpGetText(RumourAddress(code)); };
    // The market steps ask their kinds' sources in order, the data centre first by default.
    s.tradeList = [](int kind, const QString &query) {
        QStringList lines;
        FetchTradeLines(
            kind, query, [&lines](const QStringList &batch) { lines += batch; }, nullptr, nullptr);
        return lines;
    };
    s.stockMargin = [](const QString &code) {
        QStringList lines;
        FetchStockMarginLines(
            code, [&lines](const QStringList &batch) { lines += batch; }, nullptr, nullptr);
        return lines;
    };
    s.seatList = [](const QString &group, const QString &side, int days) {
        if (group != QLatin1String("jgzz"))
            return FetchSeatList(group, side, days); // no living source for the hot-money group
        QStringList lines;
        FetchInstitutionSeatLines(
            side == QLatin1String("buy") ? 1 : 2, days,
            [&lines](const QStringList &batch) { lines += batch; }, nullptr, nullptr);
        return lines;
    };
    s.titleRow = [](int cls) { return TitleRowHtml(cls); };
    return s;
}
