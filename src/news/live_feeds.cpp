#include "live_feeds.h"

#include "json_text.h"
#include "text_cut.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace
{

constexpr int kBeijingOffset = 8 * 3600;
constexpr qint64 kDuplicateWindowSecs = 120;
constexpr qint64 kRecentKeptSecs = 24 * 3600;
constexpr int kHeadlineChars = 80;
// A time outside 2000 to 2100 is no time.
constexpr qint64 kEarliestSecs = 946684800LL;
constexpr qint64 kLatestSecs = 4102444800LL;

struct FeedName {
    const char *name;
    const char *request;
    const char *source; // UTF-8
};
constexpr FeedName kFeeds[] = {
    {"eastmoney724", "eastmoney724.news", "东方财富"},
    {"sina724", "sina724.news", "新浪财经"},
    {"cls", "cls.telegraph", "财联社"},
};

const FeedName *feedNamed(const QString &name)
{
    for (const FeedName &f : kFeeds)
        if (name == QLatin1String(f.name))
            return &f;
    return nullptr;
}

// JSON, or JSONP under any callback name, also inside try{…}catch(e){}.
QJsonDocument parseReply(const QString &body)
{
    QJsonDocument doc = ParseJsonText(body);
    for (qsizetype open = body.indexOf(QLatin1Char('(')); doc.isNull() && open >= 0 && open < 200;
         open = body.indexOf(QLatin1Char('('), open + 1))
        doc = ParseJsonText(body.mid(open + 1));
    return doc;
}

QJsonValue at(const QJsonValue &root, std::initializer_list<const char *> path)
{
    QJsonValue v = root;
    for (const char *key : path)
        v = v.toObject().value(QLatin1String(key));
    return v;
}

// A member that should hold text, as text: numbers are written without a fraction.
QString textOf(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble()) {
        const double d = v.toDouble();
        return std::abs(d) < 9.0e15 ? QString::number(qint64(d)) : QString::number(d, 'g', 17);
    }
    return QString();
}

// "2026-03-08 11:31:00" in Beijing time.
bool readBeijingTime(const QString &text, LiveFeedItem *item)
{
    QDateTime t = QDateTime::fromString(text.trimmed().left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!t.isValid())
        return false;
    t.setOffsetFromUtc(kBeijingOffset);
    if (t.toSecsSinceEpoch() < kEarliestSecs || t.toSecsSinceEpoch() > kLatestSecs)
        return false;
    item->secs = t.toSecsSinceEpoch();
    item->dt = t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return true;
}

bool readEpochSeconds(const QJsonValue &v, LiveFeedItem *item)
{
    bool ok = v.isDouble() && std::abs(v.toDouble()) < 9.0e15;
    qint64 secs = v.isDouble() ? (ok ? qint64(v.toDouble()) : 0) : v.toString().toLongLong(&ok);
    // Milliseconds are read as seconds too.
    if (ok && secs > 100000000000LL)
        secs /= 1000;
    if (!ok || secs < kEarliestSecs || secs > kLatestSecs)
        return false;
    item->secs = secs;
    item->dt = QDateTime::fromSecsSinceEpoch(secs, Qt::OffsetFromUTC, kBeijingOffset)
                   .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return true;
}

// Only web addresses are kept; anything else gives fallback.
QString webAddress(const QString &url, const QString &fallback)
{
    const QUrl u(url.trimmed());
    if (u.isValid() && (u.scheme() == QLatin1String("http") || u.scheme() == QLatin1String("https")) &&
        !u.host().isEmpty())
        return u.toString();
    return fallback;
}

LiveFeedRead notAnswered(const QString &why)
{
    LiveFeedRead read;
    read.why = why;
    return read;
}

QString headlineOr(const QString &title, const QString &text)
{
    const QString t = StripTags(title).trimmed();
    return t.isEmpty() ? LiveHeadline(text) : t.left(kHeadlineChars);
}

LiveFeedRead readEastmoney(const QJsonValue &root)
{
    const QJsonValue list = at(root, {"data", "fastNewsList"});
    if (!list.isArray())
        return notAnswered(QStringLiteral("应答格式已变"));
    LiveFeedRead read;
    read.answered = true;
    for (const QJsonValue &row : list.toArray()) {
        LiveFeedItem item;
        if (!row.isObject() || !readBeijingTime(textOf(at(row, {"showTime"})), &item)) {
            ++read.skipped;
            continue;
        }
        item.title = headlineOr(textOf(at(row, {"title"})), textOf(at(row, {"summary"})));
        const QString code = textOf(at(row, {"code"})).trimmed();
        static const QRegularExpression safeCode(QStringLiteral("^[0-9A-Za-z]{1,40}$"));
        item.url =
            safeCode.match(code).hasMatch()
                ? QStringLiteral("https://finance.eastmoney.com/a/%1.html").arg(code)
                : QString(QStringLiteral("https://kuaixun.eastmoney.com/#") + QString::number(item.secs));
        // The list shows these titles in red.
        item.important =
            at(row, {"titleColor"}).toInt() != 0 || textOf(at(row, {"titleColor"})) == QLatin1String("1");
        read.items.append(item);
    }
    return read;
}

LiveFeedRead readSina(const QJsonValue &root)
{
    const QJsonValue code = at(root, {"result", "status", "code"});
    if (!code.isUndefined() && !code.isNull() && textOf(code) != QLatin1String("0"))
        return notAnswered(QStringLiteral("服务报错 %1 %2")
                               .arg(textOf(code), textOf(at(root, {"result", "status", "msg"})))
                               .trimmed());
    const QJsonValue list = at(root, {"result", "data", "feed", "list"});
    if (!list.isArray())
        return notAnswered(QStringLiteral("应答格式已变"));
    LiveFeedRead read;
    read.answered = true;
    for (const QJsonValue &row : list.toArray()) {
        LiveFeedItem item;
        if (!row.isObject() || !readBeijingTime(textOf(at(row, {"create_time"})), &item)) {
            ++read.skipped;
            continue;
        }
        item.title = LiveHeadline(textOf(at(row, {"rich_text"})));
        QString docurl = textOf(at(row, {"docurl"}));
        if (docurl.isEmpty()) // some rows carry it inside ext, a JSON text
            docurl = textOf(at(QJsonValue(ParseJsonText(textOf(at(row, {"ext"}))).object()), {"docurl"}));
        const QString id = textOf(at(row, {"id"}));
        const QString fallback = QStringLiteral("https://finance.sina.com.cn/7x24/#") +
                                 (id.isEmpty() ? QString::number(item.secs) : id);
        item.url = webAddress(docurl, fallback);
        for (const QJsonValue &tag : at(row, {"tag"}).toArray())
            item.important = item.important || textOf(at(tag, {"name"})) == QStringLiteral("焦点");
        read.items.append(item);
    }
    return read;
}

LiveFeedRead readCls(const QJsonValue &root)
{
    // errno comes as a number or as text ("10012" for a refused signature).
    const QJsonValue error = at(root, {"errno"}).isUndefined() ? at(root, {"error"}) : at(root, {"errno"});
    if (!error.isUndefined() && !error.isNull() && textOf(error).trimmed() != QLatin1String("0"))
        return notAnswered(
            QStringLiteral("errno %1 %2").arg(textOf(error), textOf(at(root, {"msg"}))).trimmed());
    const QJsonValue list = at(root, {"data", "roll_data"});
    if (!list.isArray())
        return notAnswered(QStringLiteral("应答格式已变"));
    LiveFeedRead read;
    read.answered = true;
    for (const QJsonValue &row : list.toArray()) {
        LiveFeedItem item;
        if (!row.isObject() || !readEpochSeconds(at(row, {"ctime"}), &item)) {
            ++read.skipped;
            continue;
        }
        item.title = headlineOr(textOf(at(row, {"title"})), textOf(at(row, {"content"})));
        const QString id = textOf(at(row, {"id"}));
        const QString fallback =
            id.isEmpty()
                ? QString(QStringLiteral("https://www.cls.cn/telegraph#") + QString::number(item.secs))
                : QString(QStringLiteral("https://www.cls.cn/detail/") + id);
        item.url = webAddress(textOf(at(row, {"shareurl"})), fallback);
        const QString level = textOf(at(row, {"level"}));
        item.important = level == QLatin1String("A") || level == QLatin1String("B");
        read.items.append(item);
    }
    return read;
}

// Letters and digits only, so "【A股】 收涨" and "A股收涨" are one text.
QString duplicateKey(const QString &title)
{
    QString key;
    key.reserve(title.size());
    for (const QChar c : title)
        if (c.isLetterOrNumber())
            key.append(c.toLower());
    return key;
}

} // namespace

bool IsLiveFeedName(const QString &name)
{
    return feedNamed(name) != nullptr;
}

QString LiveFeedRequest(const QString &name)
{
    const FeedName *f = feedNamed(name);
    return f ? QString::fromLatin1(f->request) : QString();
}

QString LiveFeedSourceName(const QString &name)
{
    const FeedName *f = feedNamed(name);
    return f ? QString::fromUtf8(f->source) : QString();
}

LiveFeedRead ReadLiveFeed(const QString &name, const QString &body)
{
    if (body.trimmed().isEmpty())
        return notAnswered(QStringLiteral("空回复"));
    const QJsonDocument doc = parseReply(body);
    if (!doc.isObject())
        return notAnswered(QStringLiteral("应答无法读取"));
    const QJsonValue root(doc.object());
    if (name == QLatin1String("eastmoney724"))
        return readEastmoney(root);
    if (name == QLatin1String("sina724"))
        return readSina(root);
    if (name == QLatin1String("cls"))
        return readCls(root);
    return notAnswered(QStringLiteral("未知来源"));
}

QString LiveHeadline(const QString &text)
{
    const QString plain = StripTags(text).trimmed();
    if (plain.startsWith(QChar(0x3010))) { // 【
        const qsizetype close = plain.indexOf(QChar(0x3011));
        if (close > 1)
            return plain.mid(1, close - 1).trimmed().left(kHeadlineChars);
    }
    static const QRegularExpression sentenceEnd(QStringLiteral("[。！？!?\\n]"));
    const qsizetype end = plain.indexOf(sentenceEnd);
    return (end > 0 ? plain.left(end) : plain).trimmed().left(kHeadlineChars);
}

QString ClsQuerySign(const QString &query)
{
    QStringList parts = query.split(QLatin1Char('&'), Qt::SkipEmptyParts);
    parts.removeIf(
        [](const QString &p) { return p.section(QLatin1Char('='), 0, 0) == QLatin1String("sign"); });
    // Sorted by name; parameters of one name keep their order.
    std::stable_sort(parts.begin(), parts.end(), [](const QString &a, const QString &b) {
        return a.section(QLatin1Char('='), 0, 0) < b.section(QLatin1Char('='), 0, 0);
    });
    const QByteArray sha1 =
        QCryptographicHash::hash(parts.join(QLatin1Char('&')).toUtf8(), QCryptographicHash::Sha1).toHex();
    return QString::fromLatin1(QCryptographicHash::hash(sha1, QCryptographicHash::Md5).toHex());
}

QString ClsSignOfAddress(const QString &address)
{
    const qsizetype q = address.indexOf(QLatin1Char('?'));
    return ClsQuerySign(q < 0 ? QString() : address.mid(q + 1));
}

QList<LiveFeedItem> MergeLiveFeeds(const QList<QList<LiveFeedItem>> &bySource, QHash<QString, qint64> *recent)
{
    QList<LiveFeedItem> merged;
    QHash<QString, qint64> seen = recent ? *recent : QHash<QString, qint64>();
    qint64 newest = 0;
    for (const QList<LiveFeedItem> &items : bySource) {
        for (const LiveFeedItem &item : items) {
            if (item.secs < 0) {
                merged.append(item);
                continue;
            }
            const QString key = duplicateKey(item.title);
            if (!key.isEmpty()) {
                const auto it = seen.constFind(key);
                if (it != seen.cend() && std::abs(*it - item.secs) <= kDuplicateWindowSecs)
                    continue;
                seen.insert(key, item.secs);
            }
            newest = std::max(newest, item.secs);
            merged.append(item);
        }
    }
    if (recent) {
        seen.removeIf([newest](const QHash<QString, qint64>::iterator it) {
            return newest - it.value() > kRecentKeptSecs;
        });
        *recent = seen;
    }
    std::stable_sort(merged.begin(), merged.end(),
                     [](const LiveFeedItem &a, const LiveFeedItem &b) { return a.dt > b.dt; });
    return merged;
}
