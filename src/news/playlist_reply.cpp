#include "playlist_reply.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cmath>

namespace
{

// A member read as an integer: numbers are truncated, texts parsed, anything else is 0.
qint64 integerOf(const QJsonValue &v)
{
    if (v.isDouble()) {
        const double d = v.toDouble();
        return std::isfinite(d) && std::fabs(d) < 9.0e18 ? qint64(d) : 0;
    }
    if (v.isString())
        return v.toString().trimmed().toLongLong();
    if (v.isBool())
        return v.toBool() ? 1 : 0;
    return 0;
}

// A member read as text: numbers in their shortest form, missing or other kinds empty.
QString textOf(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 17);
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return QString();
}

} // namespace

PlaylistReply ReadPlaylistReply(const QString &body)
{
    PlaylistReply reply;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return reply;
    const QJsonObject root = doc.object();
    reply.valid = true;
    reply.watchOn = integerOf(root.value(QLatin1String("LineTime"))) == 1;
    const QJsonValue msg = root.value(QLatin1String("Msg"));
    if (!msg.isArray())
        return reply;
    for (const QJsonValue &element : msg.toArray()) {
        const QJsonObject o = element.toObject(); // a non-object element gives an empty entry
        reply.entries.push_back(
            {textOf(o.value(QLatin1String("Url"))), textOf(o.value(QLatin1String("Name")))});
    }
    return reply;
}
