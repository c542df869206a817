/*
 * Converts between six-digit stock codes, watch-list quote codes and Sina's address forms, and
 * formats figures as two-decimal text; ChangeToneOf reads the text that FormatPercent2 makes.
 */
#include "quote_code.h"

QString QuoteCodeFor(const QString &sixDigits)
{
    // "600000" becomes "0600000" and "000001" becomes "1000001".
    return (sixDigits.startsWith(QLatin1Char('6')) ? QStringLiteral("0") : QStringLiteral("1")) + sixDigits;
}

QString SixDigitsOf(const QString &quoteCode)
{
    return quoteCode.mid(1, 6);
}

QString SinaPrefixOf(const QString &quoteCode)
{
    return quoteCode.startsWith(QLatin1Char('0')) ? QStringLiteral("sh") : QStringLiteral("sz");
}

QString SinaCompanyPagePath(const QString &quoteCode)
{
    return QStringLiteral("/realstock/company/%1%2/nc.shtml")
        .arg(SinaPrefixOf(quoteCode), SixDigitsOf(quoteCode));
}

QString FormatFixed2(double value)
{
    QString text = QString::number(value, 'f', 2);
    // -0.001 would read "-0.00": a flat value must look (and colour) flat.
    if (text == QLatin1String("-0.00"))
        text.remove(0, 1);
    return text;
}

QString FormatPercent2(double value)
{
    return FormatFixed2(value) + QLatin1Char('%');
}

ChangeTone ChangeToneOf(const QString &changeText)
{
    if (changeText == QLatin1String("0.00%"))
        return ChangeTone::Flat;
    // Any minus sign means down. FormatFixed2 drops the sign from a value that rounds to zero, so
    // "0.00%" is the only flat text.
    if (changeText.contains(QLatin1Char('-')))
        return ChangeTone::Down;
    return ChangeTone::Up;
}
