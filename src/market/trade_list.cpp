/*
 * Holds, for each of NetEase's three list kinds, the request path, the query template and the
 * members to read with their decimals, and uses this one table both to build addresses and to read
 * replies. TradeListAddress fills the query into the template and percent-encodes the whole
 * address; ReadTradeList strips the callback's parentheses and streams the "list" records through
 * ReadJsonRecords, writing each element as one comma-joined line. FetchTradeList joins the two,
 * and FormatTradeNumber writes the numeric members with 0 or 2 decimals.
 */
#include "trade_list.h"

#include "config.h"
#include "data_cells.h"
#include "http_fetch.h"
#include "json_records.h"
#include "url_encode.h"

#include <cmath>

namespace
{

// One member of an element, read in table order; that order is also the order of the fields in
// each line.
struct Member {
    const char *name;
    int decimals; // -1: as text
};

struct TradeKind {
    const char *path;
    const char *query;
    std::initializer_list<Member> members;
};

// Indexed by kind minus one: dragon-tiger list, insider trades, block trades. Each query template
// keeps %1 for the expression from TradeQueryByDates or TradeQueryByCode.
const TradeKind kKinds[] = {
    {"/hs/marketdata/service/lhb.php",
     "host=/hs/marketdata/service/lhb.php&page=0&query=%1&fields=NO,SYMBOL,SNAME,TDATE,TCLOSE,PCHG,"
     "SMEBTSTOCK1,SYMBOL,VOTURNOVER,COMPAREA,VATURNOVER,SYMBOL&sort=TDATE&order=desc&count=10000&type=query&"
     "initData=[object Object]&callback=callback_1940704981&req=6120",
     {{"SYMBOL", -1},
      {"SNAME", -1},
      {"TDATE", -1},
      {"TCLOSE", -1},
      {"PCHG", 2},
      {"SMEBTSTOCK1", -1},
      {"VOTURNOVER", 0},
      {"SCSTC27", -1},
      {"VATURNOVER", 0},
      {"SMEBTSTOCK11", -1}}},
    {"/hs/marketdata/service/nbjy.php",
     "host=/hs/marketdata/service/nbjy.php&page=0&query=%1&fields=NO,SYMBOL,SNAME,CNAME,MHOLDER5,MHOLDER6,"
     "MHOLDER7,BIANDONGJINE,MHOLDER2,MHOLDER4,RELATION,DJZW,REPORTDATE&sort=REPORTDATE&order=desc&count="
     "10000&"
     "type=query&initData=[object Object]&callback=callback_927773794&req=61736",
     {{"SYMBOL", -1},
      {"SNAME", -1},
      {"MHOLDER5", -1},
      {"CNAME", -1},
      {"MHOLDER6", 0},
      {"MHOLDER7", 2},
      {"BIANDONGJINE", -1},
      {"MHOLDER2", -1},
      {"MHOLDER4", -1},
      {"RELATION", -1},
      {"DJZW", -1},
      {"REPORTDATE", -1}}},
    {"/hs/marketdata/service/dzjy.php",
     "host=/hs/marketdata/service/dzjy.php&page=0&query=%1&fields=NO,SYMBOL,SNAME,PUBLISHDATE,DZJY2,DZJY5,"
     "TCLOSE,DZJY55,DZJY6,DZJY9,DZJY11&sort=PUBLISHDATE&order=desc&count=10000&type=query&"
     "initData=[object Object]&callback=callback_26977207&req=61733",
     {{"SYMBOL", -1},
      {"SNAME", -1},
      {"PUBLISHDATE", -1},
      {"DZJY2", 0},
      {"DZJY5", 2},
      {"TCLOSE", 2},
      {"DZJY55", 2},
      {"DZJY6", 2},
      {"DZJY9", -1},
      {"DZJY11", -1}}},
};

// Kinds outside 1 to 3 give null, which makes TradeListAddress empty and ReadTradeList return no
// lines.
const TradeKind *kindOf(int kind)
{
    return kind >= 1 && kind <= 3 ? &kKinds[kind - 1] : nullptr;
}

QString asText(const JsonScalar &v)
{
    switch (v.kind) {
    case JsonScalar::String:
        return JsonScalarString(v);
    case JsonScalar::Number:
        return QString::number(JsonScalarNumber(v), 'g', 15);
    case JsonScalar::True:
        return QStringLiteral("true");
    case JsonScalar::False:
        return QStringLiteral("false");
    default:
        return QString();
    }
}

// A string member counts as its number when its text (unescaped first when it has escapes) reads
// as one after trimming; unreadable text, infinities, NaN and non-number kinds all give 0.
double asNumber(const JsonScalar &v)
{
    if (v.kind == JsonScalar::Number)
        return JsonScalarNumber(v);
    if (v.kind == JsonScalar::String) {
        const QString unescaped = v.escaped ? JsonScalarString(v) : QString();
        const double d = ReadPlainNumber((v.escaped ? QStringView(unescaped) : v.raw).trimmed()).value_or(0);
        return std::isfinite(d) ? d : 0;
    }
    return 0;
}

} // namespace

// Example: 9.995 with decimals 2 scales to about 999.4999…, the nudge lifts it past the half, it
// rounds to 1000 and is written "10.00"; -0.004 rounds to -0, which is set to 0 and written
// "0.00".
QString FormatTradeNumber(double value, int decimals)
{
    if (!std::isfinite(value))
        value = 0;
    const double scale = decimals == 2 ? 100.0 : 1.0;
    // The scaled value is nudged by its own rounding error, so 9.995 (stored a hair below) is a half.
    const double scaled = value * scale;
    double rounded = std::round(scaled + (scaled >= 0 ? 1e-9 : -1e-9));
    if (rounded == 0)
        rounded = 0; // no "-0"
    // Other decimals keep a scale of 1 and are written by QString::number with that many places;
    // values of 1e14 or more also take that path.
    if (std::fabs(rounded) >= 1e14 || (decimals != 0 && decimals != 2))
        return QString::number(rounded / scale, 'f', decimals);
    // Written from the whole number of cents (or units): the same text, without a conversion of the
    // double, which 10 000 rows of three numbers each would feel.
    const qint64 whole = qint64(rounded);
    const qint64 units = (whole < 0 ? -whole : whole);
    QString text = whole < 0 ? QStringLiteral("-") : QString();
    if (decimals == 0)
        return text + QString::number(units);
    // Example: whole -1005 gives units 1005, so the text builds "-", "10." and then the digits 0
    // and 5: "-10.05".
    text += QString::number(units / 100) + QLatin1Char('.');
    const int cents = int(units % 100);
    text += QLatin1Char(char('0' + cents / 10));
    text += QLatin1Char(char('0' + cents % 10));
    return text;
}

QString TradeQueryByDates(const QDate &from, const QDate &to)
{
    return QStringLiteral("start:%1;end:%2")
        .arg(from.toString(QStringLiteral("yyyy-MM-dd")), to.toString(QStringLiteral("yyyy-MM-dd")));
}

QString TradeQueryByCode(const QString &code)
{
    return QStringLiteral("symbol:") + code;
}

QString TradeListAddress(int kind, const QString &query)
{
    const TradeKind *k = kindOf(kind);
    if (!k)
        return QString();
    const QString path =
        QString::fromLatin1(k->path) + QLatin1Char('?') + QString::fromLatin1(k->query).arg(query);
    return UrlEncode(ServiceUrl(Service::NeteaseMarketData, path));
}

QStringList ReadTradeList(int kind, const QString &reply, bool *answered)
{
    QStringList lines;
    if (answered)
        *answered = false;
    const TradeKind *k = kindOf(kind);
    // The JSON between the callback's parentheses (the last character closes them).
    const qsizetype open = reply.indexOf(QLatin1Char('('));
    // The body needs at least one character between the '(' and the last character; no '(' or a
    // shorter reply gives no lines and answered false.
    if (!k || open < 0 || reply.size() - 1 <= open + 1)
        return lines;
    // The last character is dropped as the closing parenthesis: for "cb({})" (open at 2, size 6)
    // the body is the two characters "{}".
    const QStringView body = QStringView(reply).mid(open + 1, reply.size() - open - 2);
    QList<QLatin1StringView> names;
    for (const Member &m : k->members)
        names << QLatin1StringView(m.name);
    // 10 000 rows come at once: read without a JSON document, each line made in one piece.
    const bool isList =
        ReadJsonRecords(body, QLatin1StringView("list"), names, [&](const JsonScalar *values) {
            QString line;
            line.reserve(160);
            int n = 0;
            for (const Member &m : k->members) {
                const JsonScalar &v = values[n];
                if (v.kind == JsonScalar::Missing)
                    return false; // an element that lacks a member ends the list
                if (n++ > 0)
                    line += QLatin1Char(',');
                if (m.decimals >= 0)
                    line += FormatTradeNumber(asNumber(v), m.decimals);
                else if (v.kind == JsonScalar::String && !v.escaped)
                    line += v.raw;
                else
                    line += asText(v);
            }
            lines << line;
            return true;
        });
    if (isList && answered)
        *answered = true;
    return lines;
}

QStringList FetchTradeList(int kind, const QString &query)
{
    const QString address = TradeListAddress(kind, query);
    // An unknown kind is never fetched.
    if (address.isEmpty())
        return {};
    return ReadTradeList(kind, HttpGetText(address));
}
