#include "trade_list.h"

#include "config.h"
#include "data_cells.h"
#include "http_fetch.h"
#include "json_text.h"
#include "url_encode.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>
#include <optional>

namespace
{

struct Member {
    const char *name;
    int decimals; // -1: as text
};

struct TradeKind {
    const char *path;
    const char *query;
    std::initializer_list<Member> members;
};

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

const TradeKind *kindOf(int kind)
{
    return kind >= 1 && kind <= 3 ? &kKinds[kind - 1] : nullptr;
}

QString asText(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 15);
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return QString();
}

double asNumber(const QJsonValue &v)
{
    if (v.isDouble())
        return v.toDouble();
    if (v.isString()) {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        return ok && std::isfinite(d) ? d : 0;
    }
    return 0;
}

// The element's line, or nothing when it lacks a member.
std::optional<QString> lineOf(const QJsonObject &element, const TradeKind &kind)
{
    QStringList fields;
    for (const Member &m : kind.members) {
        const auto it = element.constFind(QLatin1String(m.name));
        if (it == element.constEnd())
            return std::nullopt;
        fields << (m.decimals < 0 ? asText(*it) : FormatTradeNumber(asNumber(*it), m.decimals));
    }
    return fields.join(QLatin1Char(','));
}

} // namespace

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
    return QString::number(rounded / scale, 'f', decimals);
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
    const QString body = JsonpBody(reply);
    if (!k || body.isEmpty())
        return lines;
    const QJsonDocument doc = ParseJsonText(body);
    if (!doc.isObject())
        return lines;
    const QJsonValue list = doc.object().value(QLatin1String("list"));
    if (!list.isArray())
        return lines;
    if (answered)
        *answered = true;
    const QJsonArray elements = list.toArray();
    lines.reserve(elements.size());
    for (const QJsonValue &e : elements) {
        const std::optional<QString> line = lineOf(e.toObject(), *k);
        if (!line)
            break;
        lines << *line;
    }
    return lines;
}

QStringList FetchTradeList(int kind, const QString &query)
{
    const QString address = TradeListAddress(kind, query);
    if (address.isEmpty())
        return {};
    return ReadTradeList(kind, HttpGetText(address));
}
