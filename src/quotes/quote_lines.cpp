/*
 * Turns quote codes into the sh/sz market form for requests, and maps that form back to the quote
 * code when a reply is read. MarketFormList builds a request list without duplicates.
 * MarketFormIndex looks up each key of a reply and returns the caller's own quote code.
 */
#include "quote_lines.h"

#include <QSet>

namespace
{

constexpr qsizetype kFuturesRows = 3;

} // namespace

QStringList WatchedStockCodes(const QStringList &watchCodes)
{
    // mid with a start past the end gives an empty list, so a watch list of three or fewer rows
    // has no watched stocks.
    return watchCodes.mid(kFuturesRows);
}

QString MarketFormOf(const QString &quoteCode)
{
    if (quoteCode.size() != 7)
        return QString();
    const QChar market = quoteCode.at(0);
    if (market != QLatin1Char('0') && market != QLatin1Char('1'))
        return QString();
    for (qsizetype i = 1; i < 7; ++i) {
        const QChar c = quoteCode.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return QString();
    }
    return (market == QLatin1Char('0') ? QStringLiteral("sh") : QStringLiteral("sz")) + quoteCode.mid(1);
}

QString MarketFormList(const QStringList &quoteCodes)
{
    QStringList forms;
    QSet<QString> seen;
    for (const QString &code : quoteCodes) {
        const QString form = MarketFormOf(code);
        if (!form.isEmpty() && !seen.contains(form)) {
            seen.insert(form);
            forms.append(form);
        }
    }
    return forms.join(QLatin1Char(','));
}

MarketFormIndex::MarketFormIndex(const QStringList &quoteCodes)
{
    m_forms.reserve(quoteCodes.size());
    for (const QString &code : quoteCodes)
        m_forms.append(MarketFormOf(code));
    m_map.reserve(size_t(quoteCodes.size()));
    // The keys view the strings held in m_forms, so m_forms must not change after this loop.
    // try_emplace keeps the first code when two codes share a form.
    for (qsizetype i = 0; i < quoteCodes.size(); ++i) {
        const QString &form = m_forms.at(i);
        if (!form.isEmpty())
            m_map.try_emplace(std::u16string_view(QStringView(form).utf16(), size_t(form.size())),
                              &quoteCodes.at(i));
    }
}

const QString *MarketFormIndex::find(QStringView marketForm) const
{
    const auto it = m_map.find(std::u16string_view(marketForm.utf16(), size_t(marketForm.size())));
    return it == m_map.end() ? nullptr : it->second;
}
