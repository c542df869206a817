#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <string_view>
#include <unordered_map>

// The watched stocks of a watch list: every entry after the three futures rows.
QStringList WatchedStockCodes(const QStringList &watchCodes);

// A quote code in the "sh600000"/"sz000001" form that Sina and Tencent use: "sh" for a code
// beginning with "0", "sz" for one beginning with "1". Empty for anything that is not "0" or "1"
// followed by six digits (such a code cannot be asked for).
QString MarketFormOf(const QString &quoteCode);

// The market forms of the codes that have one, joined with ",", for a request.
QString MarketFormList(const QStringList &quoteCodes);

// Market form -> quote code, for the codes that have a market form. The map views the texts of
// the list it was built from, which must outlive it.
class MarketFormIndex
{
public:
    explicit MarketFormIndex(const QStringList &quoteCodes);
    const QString *find(QStringView marketForm) const; // the quote code, or null

private:
    QStringList m_forms;
    std::unordered_map<std::u16string_view, const QString *> m_map;
};

// Cuts the first count fields of a value separated by sep into fields; false when it has fewer.
// The last one runs to the next separator or the end of the value.
template <size_t N> bool CutFields(QStringView value, QChar sep, QStringView (&fields)[N])
{
    qsizetype from = 0;
    size_t i = 0;
    const qsizetype size = value.size();
    for (qsizetype at = 0; at < size && i + 1 < N; ++at) {
        if (value[at] == sep) {
            fields[i++] = value.sliced(from, at - from);
            from = at + 1;
        }
    }
    if (i + 1 < N)
        return false;
    qsizetype end = from;
    while (end < size && value[end] != sep)
        ++end;
    fields[i] = value.sliced(from, end - from);
    return true;
}

// Walks a reply of lines "<prefix><key>="<value>";": calls f(key, value) for every line whose
// value is closed by its second double quote. A line cut off before that quote is not reported.
template <typename F> void ForEachQuotedLine(QStringView body, QStringView prefix, F &&f)
{
    qsizetype pos = 0;
    while (true) {
        // Not indexOf(prefix): on a long body that builds a skip table on every call.
        qsizetype start = pos;
        while ((start = body.indexOf(prefix.front(), start)) >= 0 && !body.sliced(start).startsWith(prefix))
            ++start;
        if (start < 0)
            return;
        const qsizetype keyStart = start + prefix.size();
        const qsizetype eq = body.indexOf(QLatin1Char('='), keyStart);
        if (eq < 0)
            return;
        const qsizetype lineEnd = body.indexOf(QLatin1Char('\n'), keyStart);
        if (lineEnd >= 0 && eq > lineEnd) { // no "=" on this line
            pos = lineEnd + 1;
            continue;
        }
        if (eq + 1 >= body.size() || body.at(eq + 1) != QLatin1Char('"')) {
            pos = eq + 1;
            continue;
        }
        const qsizetype close = body.indexOf(QLatin1Char('"'), eq + 2);
        if (close < 0)
            return; // the reply ends inside this value
        f(body.mid(keyStart, eq - keyStart).trimmed(), body.mid(eq + 2, close - eq - 2));
        pos = close + 1;
    }
}
