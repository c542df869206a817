#include "search_sources.h"

#include "config.h"
#include "ddx_card.h"
#include "http_fetch.h"
#include "list_layout.h"
#include "pool_card.h"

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
    // The market-data list builders are not in this library yet: their steps show empty tables.
    s.tradeList = [](int, const QString &) { return QStringList(); };
    s.stockMargin = [](const QString &) { return QStringList(); };
    s.seatList = [](const QString &, const QString &, int) { return QStringList(); };
    s.titleRow = [](int cls) { return TitleRowHtml(cls); };
    return s;
}
