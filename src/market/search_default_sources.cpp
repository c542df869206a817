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

namespace
{

// Fetches and reads one list; a failed fetch, or a reply that read() does not take for an answer,
// is a failure with its reason.
SourceLines fetchLines(const QString &address,
                       const std::function<QStringList(const QString &, bool *)> &read)
{
    const QString body = HttpGetText(address);
    if (const QString failure = LastFetchFailure(); !failure.isEmpty())
        return SourceLines::Failed(failure);
    bool answered = false;
    QStringList lines = read(body, &answered);
    if (!answered)
        return SourceLines::Failed(body.trimmed().isEmpty() ? QStringLiteral("空回复")
                                                            : QStringLiteral("回复无法识别"));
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
    s.rumours = [](const QString &code) -> SourceReply {
        const QString body = HttpGetText(RumourAddress(code));
        if (const QString failure = LastFetchFailure(); !failure.isEmpty())
            return SourceReply::Failed(failure);
        return body;
    };
    s.tradeList = [](int kind, const QString &query) {
        return fetchLines(TradeListAddress(kind, query), [kind](const QString &body, bool *answered) {
            return ReadTradeList(kind, body, answered);
        });
    };
    s.stockMargin = [](const QString &code) {
        // A page is an answer when it came; one without rows is a stock without margin trading.
        return fetchLines(StockMarginAddress(code), [](const QString &body, bool *answered) {
            *answered = !body.trimmed().isEmpty();
            return ReadStockMargin(body);
        });
    };
    s.seatList = [](const QString &group, const QString &side, int days) {
        return fetchLines(SeatListAddress(group, side, days), [group](const QString &body, bool *answered) {
            return ReadSeatList(group, body, answered);
        });
    };
    s.titleRow = [](int cls) { return TitleRowHtml(cls); };
    return s;
}
