/*
 * Sends each quote source to its request builder and reply reader, and fits the text-keyed
 * SourceChooser to the QuoteSource values. Netease gets the whole watch list through
 * MoneyFeedCodeText, while Sina and Tencent get only the codes after the futures rows.
 */
#include "quote_sources.h"

#include "money_feed.h"
#include "quote_lines.h"
#include "sina_quotes.h"
#include "tencent_quotes.h"

QString QuoteSourceAddress(QuoteSource source, const QStringList &watchCodes)
{
    switch (source) {
    case QuoteSource::Netease:
        return ServiceUrl(Service::NeteaseMoneyFeed, MoneyFeedRequestPath(MoneyFeedCodeText(watchCodes)));
    case QuoteSource::Sina:
        return ServiceUrl(Service::SinaQuotes, SinaQuotesRequestPath(WatchedStockCodes(watchCodes)));
    case QuoteSource::Tencent:
        return ServiceUrl(Service::TencentQuotes, TencentQuotesRequestPath(WatchedStockCodes(watchCodes)));
    }
    return QString();
}

QuoteStep ParseQuoteSource(QuoteSource source, const QString &body, const QStringList &watchCodes)
{
    switch (source) {
    case QuoteSource::Netease:
        return ParseMoneyFeed(body, MoneyFeedCodeText(watchCodes));
    case QuoteSource::Sina:
        return ParseSinaQuotes(body, WatchedStockCodes(watchCodes));
    case QuoteSource::Tencent:
        return ParseTencentQuotes(body, WatchedStockCodes(watchCodes));
    }
    return {};
}

namespace
{

QStringList sourceKeys(const QList<QuoteSource> &sources)
{
    QStringList keys;
    for (QuoteSource s : sources)
        keys.append(QLatin1String(QuoteSourceKey(s)));
    // With no sources given, the chooser still gets Netease, so its key list is never empty.
    if (keys.isEmpty())
        keys.append(QLatin1String(QuoteSourceKey(QuoteSource::Netease)));
    return keys;
}

QuoteSource sourceOfKey(const QString &key)
{
    // An unknown key falls back to Netease, so CycleOrder and Current give a QuoteSource for any
    // key the chooser holds.
    for (QuoteSource s : {QuoteSource::Netease, QuoteSource::Sina, QuoteSource::Tencent})
        if (key == QLatin1String(QuoteSourceKey(s)))
            return s;
    return QuoteSource::Netease;
}

} // namespace

// The QuoteSource values pass through the chooser as their QuoteSourceKey texts and are turned
// back by sourceOfKey.
QuoteSourceChooser::QuoteSourceChooser(const QList<QuoteSource> &sources) : m_chooser(sourceKeys(sources)) {}

QList<QuoteSource> QuoteSourceChooser::CycleOrder() const
{
    QList<QuoteSource> order;
    for (const QString &key : m_chooser.CycleOrder())
        order.append(sourceOfKey(key));
    return order;
}

void QuoteSourceChooser::Answered(QuoteSource source)
{
    m_chooser.Answered(QLatin1String(QuoteSourceKey(source)));
}

QuoteSource QuoteSourceChooser::Current() const
{
    return sourceOfKey(m_chooser.Current());
}
