/*
 * Builds the address of ifeng's seat request and turns its JSONP reply into comma-joined lines.
 * FetchSeatList chains the steps: SeatListAddress percent-encodes group and side into the query,
 * HttpGetText fetches, and ReadSeatList strips the callback with JsonpBody, parses the text and
 * writes each "data" element's eight members plus the group's label.
 */
#include "seat_list.h"

#include "config.h"
#include "data_cells.h"
#include "http_fetch.h"
#include "json_text.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>

namespace
{

QString encoded(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// Numbers are written with up to 15 significant digits, so 12.5 stays "12.5" rather than getting
// fixed decimals; any other kind (null, bool, object, array) gives an empty field.
QString asText(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 15);
    return QString();
}

} // namespace

QString SeatListAddress(const QString &group, const QString &side, int days)
{
    return ServiceUrl(
        Service::Ifeng,
        QStringLiteral("/stock/longhubang/%1_ajax.php?callback=jsonp1342538668547&_=1342538668546"
                       "&type=%2&day=%3")
            .arg(encoded(group), encoded(side))
            .arg(days));
}

QString SeatGroupLabel(const QString &group)
{
    return group == QLatin1String("jgzz") ? QStringLiteral("机构") : QStringLiteral("敢死队");
}

QStringList ReadSeatList(const QString &group, const QString &reply, bool *answered)
{
    static const char *const kMembers[] = {"EndDate", "symbol", "name", "VALUE",
                                           "buy",     "sell",   "diff", "pct"};
    QStringList lines;
    if (answered)
        *answered = false;
    const QString body = JsonpBody(reply);
    if (body.isEmpty())
        return lines;
    const QJsonDocument doc = ParseJsonText(body);
    if (!doc.isObject() || !doc.object().value(QLatin1String("data")).isArray())
        return lines;
    // Answered is set once the "data" array is found, before any element is read, so an empty
    // array still counts as an answer.
    if (answered)
        *answered = true;
    const QString label = SeatGroupLabel(group);
    for (const QJsonValue &e : doc.object().value(QLatin1String("data")).toArray()) {
        const QJsonObject element = e.toObject();
        QStringList fields;
        for (const char *name : kMembers) {
            const auto it = element.constFind(QLatin1String(name));
            // The lines read so far are returned; the rest of the array is not read.
            if (it == element.constEnd())
                return lines;
            fields << asText(*it);
        }
        fields << label;
        lines << fields.join(QLatin1Char(','));
    }
    return lines;
}

QStringList FetchSeatList(const QString &group, const QString &side, int days)
{
    return ReadSeatList(group, HttpGetText(SeatListAddress(group, side, days)));
}
