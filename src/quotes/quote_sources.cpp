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

QuoteSourceChooser::QuoteSourceChooser(QList<QuoteSource> sources) : m_sources(std::move(sources))
{
    if (m_sources.isEmpty())
        m_sources = {QuoteSource::Netease};
}

QList<QuoteSource> QuoteSourceChooser::CycleOrder() const
{
    QList<QuoteSource> order;
    order.reserve(m_sources.size());
    for (qsizetype i = 0; i < m_sources.size(); ++i)
        order.append(m_sources.at((m_current + i) % m_sources.size()));
    return order;
}

void QuoteSourceChooser::Answered(QuoteSource source)
{
    const qsizetype i = m_sources.indexOf(source);
    if (i >= 0)
        m_current = i;
}
