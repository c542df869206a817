#include "search_sources.h"

#include "config.h"
#include "ddx_card.h"
#include "http_fetch.h"
#include "list_layout.h"
#include "margin_list.h"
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
    s.tradeList = [](int kind, const QString &query) { return FetchTradeList(kind, query); };
    s.stockMargin = [](const QString &code) { return FetchStockMargin(code); };
    s.seatList = [](const QString &group, const QString &side, int days) { return FetchSeatList(group, side, days); };
    s.titleRow = [](int cls) { return TitleRowHtml(cls); };
    return s;
}
