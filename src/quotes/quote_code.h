#pragma once

#include <QString>

// Watch-list codes: the quote code is "0" + six digits for Shanghai (codes beginning with 6) and
// "1" + six digits otherwise; it is what the Stock table and the money feed use.
QString QuoteCodeFor(const QString &sixDigits);
// The six digits of a quote code.
QString SixDigitsOf(const QString &quoteCode);
// "sh" for a quote code beginning with "0", "sz" for anything else (Sina's page addresses).
QString SinaPrefixOf(const QString &quoteCode);
// Path of Sina's company quote page for a quote code.
QString SinaCompanyPagePath(const QString &quoteCode);

// Fixed two-decimal text ("0.00"); a value that rounds to zero never shows a minus sign.
QString FormatFixed2(double value);
// "0.00%": two decimals and a literal percent sign; the value is not scaled.
QString FormatPercent2(double value);

// The colour a watch-list row is drawn in, from its change text.
enum class ChangeTone { Flat, Down, Up };
ChangeTone ChangeToneOf(const QString &changeText);
