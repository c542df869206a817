/*
 * Turns shown tables into CSV bytes or clipboard text. CsvDocument passes every header and row
 * cell through CsvField, which first defuses formula-like text using startsFormula and
 * isShownNumber, then quotes it only when needed. TabSeparatedRows only flattens cells and never
 * quotes them.
 */
#include "table_text.h"

#include <QRegularExpression>

namespace
{

// Numbers as lists show them: signed, with thousands separators, decimals and a trailing percent.
bool isShownNumber(const QString &text)
{
    // "-1,234.5%" matches; a lone "-" or "1.2.3" does not, as at least one digit must come first
    // and only one decimal part is allowed.
    static const QRegularExpression number(QStringLiteral(R"(^[+-]?\d[\d,]*(\.\d+)?%?$)"));
    return number.match(text).hasMatch();
}

bool startsFormula(const QString &text)
{
    if (text.isEmpty())
        return false;
    const QChar first = text.front();
    if (first == QLatin1Char('=') || first == QLatin1Char('@') || first == QLatin1Char('\t') ||
        first == QLatin1Char('\r'))
        return true;
    // A leading "+" or "-" is harmless only when the whole text is a shown number: "-1.25%" stays
    // as it is, while "-A1" gets the apostrophe.
    return (first == QLatin1Char('+') || first == QLatin1Char('-')) && !isShownNumber(text);
}

} // namespace

QString CsvField(const QString &text)
{
    // The apostrophe is added before the quoting test, so "=a,b" comes out as a quoted field
    // starting with "'=".
    QString field = startsFormula(text) ? QLatin1Char('\'') + text : text;
    const bool quote = field.contains(QLatin1Char(',')) || field.contains(QLatin1Char('"')) ||
                       field.contains(QLatin1Char('\n')) || field.contains(QLatin1Char('\r'));
    if (!quote)
        return field;
    field.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + field + QLatin1Char('"');
}

QByteArray CsvDocument(const ShownTable &table)
{
    QString text;
    const auto addRecord = [&text](const QStringList &cells) {
        QStringList fields;
        fields.reserve(cells.size());
        for (const QString &cell : cells)
            fields.append(CsvField(cell));
        text += fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    };
    addRecord(table.header);
    for (const QStringList &row : table.rows)
        addRecord(row);
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

QString TabSeparatedRows(const QList<QStringList> &rows)
{
    // A run of tabs and breaks collapses into one space, so "a\r\nb" becomes "a b"; lines are
    // joined by "\n", with no break after the last one.
    static const QRegularExpression breaks(QStringLiteral("[\t\r\n]+"));
    QStringList lines;
    lines.reserve(rows.size());
    for (const QStringList &row : rows) {
        QStringList cells;
        cells.reserve(row.size());
        for (const QString &cell : row)
            cells.append(QString(cell).replace(breaks, QStringLiteral(" ")));
        lines.append(cells.join(QLatin1Char('\t')));
    }
    return lines.join(QLatin1Char('\n'));
}
