/*
 * Reads the living sources files into LivingSources. Those files describe services (hosts,
 * headers, interval) and requests (path, columns, conditions, rows and pages paths), and every
 * part is checked through Reader before being kept. Load merges the bundled resource files,
 * sources.json first and then the others by name, and then puts the user copy over them. Install
 * and Current keep one process-wide immutable snapshot behind a mutex, so a worker keeps using the
 * snapshot it took while a new one is installed. LivingRequestAddress, LivingRequestHosts and
 * LivingRequestHeaders derive a request's URL, hosts and headers, with request values overriding
 * the service's.
 */
#include "living_sources.h"

#include "config.h"
#include "fetch_target.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>

#include <memory>
#include <mutex>

namespace
{

const QRegularExpression &placeholderPattern()
{
    // Placeholder names are lower case, as in {symbol} or {ms}; braces around anything else are
    // copied as literal text.
    static const QRegularExpression re(QStringLiteral("\\{([a-z_][a-z0-9_]*)\\}"));
    return re;
}

// "scheme://host[:port]" of http or https, with no path, query or credentials.
bool isOrigin(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
           !url.host().isEmpty() && url.userInfo().isEmpty() &&
           (url.path().isEmpty() || url.path() == QLatin1String("/")) && !url.hasQuery() &&
           !url.hasFragment();
}

QString withoutSlash(QString s)
{
    while (s.endsWith(QLatin1Char('/')))
        s.chop(1);
    return s;
}

bool isHeaderLine(const QString &line)
{
    // A token name, a colon and a value with no control characters. Whitespace before the colon
    // fails the match.
    static const QRegularExpression re(QStringLiteral("^[!#$%&'*+.^_`|~0-9A-Za-z-]+:[^\\x00-\\x1f\\x7f]*$"));
    return re.match(line).hasMatch();
}

// A missing or non-array value gives an empty list. Non-text items become "", which the host and
// header checks then reject.
QStringList strings(const QJsonValue &v)
{
    QStringList out;
    for (const QJsonValue &item : v.toArray())
        out.append(item.toString());
    return out;
}

// Each check stops at its first bad item and returns false, after writing "where: why" to error
// when one is given, so Parse can return at once.
struct Reader {
    QString *error;
    bool fail(const QString &where, const QString &why)
    {
        if (error)
            *error = where + QStringLiteral(": ") + why;
        return false;
    }

    bool hosts(const QJsonValue &v, QStringList *out, const QString &where)
    {
        for (const QString &h : strings(v)) {
            if (!isOrigin(h))
                return fail(where, QStringLiteral("\"%1\" is not scheme://host[:port]").arg(h));
            out->append(withoutSlash(h));
        }
        return true;
    }

    bool headers(const QJsonValue &v, QStringList *out, const QString &where)
    {
        for (const QString &line : strings(v)) {
            if (!isHeaderLine(line.trimmed()))
                return fail(where, QStringLiteral("\"%1\" is not a header line").arg(line));
            out->append(line.trimmed());
        }
        return true;
    }

    bool conditions(const QJsonValue &v, QList<LivingCondition> *out, const QString &where)
    {
        for (const QJsonValue &item : v.toArray()) {
            const QJsonObject o = item.toObject();
            LivingCondition c{o.value(u"path").toString(), o.value(u"equals"),
                              o.value(u"message").toString()};
            // equals may be any JSON value, null included; it is Undefined only when the member is
            // missing.
            if (c.path.isEmpty() || c.equals.isUndefined())
                return fail(where, QStringLiteral("a condition needs path and equals"));
            out->append(c);
        }
        return true;
    }

    bool columns(const QJsonValue &v, QList<LivingColumn> *out, const QString &where)
    {
        // Allowed formats are text, date, int, or "0" optionally followed by one to six zero
        // decimals.
        static const QRegularExpression format(QStringLiteral("^(text|date|int|0(\\.0{1,6})?)$"));
        for (const QJsonValue &item : v.toArray()) {
            const QJsonObject o = item.toObject();
            LivingColumn c;
            c.column = o.value(u"column").toString();
            // A numeric field is an index. A non-whole number reads as -1, which leaves the column
            // without a source, so it stays empty.
            if (o.value(u"field").isDouble())
                c.index = o.value(u"field").toInt(-1);
            else
                c.field = o.value(u"field").toString();
            c.format = o.value(u"format").toString(QStringLiteral("text"));
            c.divisor = o.value(u"divisor").toDouble(1);
            // A column without a field is one the service does not have: it stays empty.
            if (c.column.isEmpty())
                return fail(where, QStringLiteral("a column needs its column name"));
            if (!format.match(c.format).hasMatch())
                return fail(where, QStringLiteral("unknown format \"%1\"").arg(c.format));
            // Rejects zero and negative divisors.
            if (!(c.divisor > 0))
                return fail(where, QStringLiteral("divisor must be above 0"));
            out->append(c);
        }
        return true;
    }

    // The path of a request: a path on the listed hosts, never an address of another host.
    bool path(QString text, const QStringList &allowedHosts, QString *out, const QString &where)
    {
        // An absolute URL must start with one of the allowed hosts (compared without trailing
        // slashes) and is then cut down to its path; a bare origin becomes "/".
        if (text.startsWith(u"http://") || text.startsWith(u"https://")) {
            const qsizetype slash = text.indexOf(QLatin1Char('/'), text.indexOf(u"://") + 3);
            const QString origin = slash < 0 ? text : text.left(slash);
            if (!allowedHosts.contains(withoutSlash(origin)))
                return fail(where, QStringLiteral("%1 is not a host of its service").arg(origin));
            text = slash < 0 ? QStringLiteral("/") : text.mid(slash);
        }
        // A leading "//" would name another host, so only single-slash paths pass.
        if (!text.startsWith(QLatin1Char('/')) || text.startsWith(u"//"))
            return fail(where, QStringLiteral("url must be a path starting with /"));
        const qsizetype query = text.indexOf(QLatin1Char('?'));
        const QString beforeQuery = query < 0 ? text : text.left(query);
        // Placeholders may appear only after '?', and '#' is refused, so substituted values can
        // change the query but never the path.
        if (placeholderPattern().match(beforeQuery).hasMatch() || text.contains(QLatin1Char('#')))
            return fail(where, QStringLiteral("placeholders belong in the query"));
        *out = text;
        return true;
    }
};

// One process-wide slot. The mutex guards both the snapshot pointer and the note, and the snapshot
// is const, so a caller holding it never sees it change.
struct Installed {
    std::mutex mutex;
    std::shared_ptr<const LivingSources> sources;
    QString note;
};

Installed &installed()
{
    static Installed slot;
    return slot;
}

} // namespace

// Everything is built into a local object and assigned to this only when all of it is valid, so a
// failed parse leaves this unchanged. base supplies services declared in files read earlier.
bool LivingSources::Parse(const QByteArray &json, QString *error, const LivingSources *base)
{
    Reader r{error};
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject())
        return r.fail(QStringLiteral("sources"), parseError.error != QJsonParseError::NoError
                                                     ? parseError.errorString()
                                                     : QStringLiteral("not a JSON object"));
    const QJsonObject root = doc.object();
    LivingSources read;
    const QJsonObject services = root.value(u"services").toObject();
    for (auto it = services.begin(); it != services.end(); ++it) {
        const QJsonObject o = it.value().toObject();
        LivingService s;
        s.name = it.key();
        // -1 records that the file gave no interval, which lets the fetch fall back to the
        // default.
        s.minIntervalMs = o.value(u"minIntervalMs").toInt(-1);
        const QString where = QStringLiteral("service ") + s.name;
        if (!r.hosts(o.value(u"hosts"), &s.hosts, where) ||
            !r.headers(o.value(u"headers"), &s.headers, where))
            return false;
        if (s.hosts.isEmpty())
            return r.fail(where, QStringLiteral("no hosts"));
        read.m_services.insert(s.name, s);
    }
    const QJsonObject requests = root.value(u"requests").toObject();
    for (auto it = requests.begin(); it != requests.end(); ++it) {
        const QJsonObject o = it.value().toObject();
        LivingRequest q;
        q.name = it.key();
        const QString where = QStringLiteral("request ") + q.name;
        q.service = o.value(u"service").toString();
        if (!r.hosts(o.value(u"hosts"), &q.hosts, where) ||
            !r.headers(o.value(u"headers"), &q.headers, where) ||
            !r.conditions(o.value(u"noRows"), &q.noRows, where) ||
            !r.conditions(o.value(u"failures"), &q.failures, where) ||
            !r.columns(o.value(u"columns"), &q.columns, where))
            return false;
        if (q.service.isEmpty())
            return r.fail(where, QStringLiteral("no service"));
        // The service is looked up in this file first, then in base. A request that lists its own
        // hosts may name a service found in neither.
        const LivingService *service = read.Service(q.service);
        if (!service && base)
            service = base->Service(q.service);
        if (!service && q.hosts.isEmpty())
            return r.fail(where, QStringLiteral("unknown service ") + q.service);
        // The request's path may be written against its own hosts or its service's.
        QStringList allowed = q.hosts;
        if (service)
            allowed += service->hosts;
        if (!r.path(o.value(u"url").toString(), allowed, &q.path, where))
            return false;
        q.rowsPath = o.value(u"rows").toString();
        q.pagesPath = o.value(u"pages").toString();
        q.split = o.value(u"split").toString();
        q.messagePath = o.value(u"message").toString();
        read.m_requests.insert(q.name, q);
    }
    *this = read;
    return true;
}

// An entry with the same name replaces the earlier one whole; its members are not combined.
void LivingSources::MergeFrom(const LivingSources &other)
{
    for (const LivingService &s : other.m_services)
        m_services.insert(s.name, s);
    for (const LivingRequest &q : other.m_requests)
        m_requests.insert(q.name, q);
}

// The pointer stays valid only while this object lives unchanged; callers keep the shared snapshot
// alive for that.
const LivingRequest *LivingSources::Request(const QString &name) const
{
    const auto it = m_requests.constFind(name);
    return it == m_requests.cend() ? nullptr : &*it;
}

const LivingService *LivingSources::Service(const QString &name) const
{
    const auto it = m_services.constFind(name);
    return it == m_services.cend() ? nullptr : &*it;
}

QStringList LivingSources::ServiceNames() const
{
    QStringList names = m_services.keys();
    names.sort();
    return names;
}

// A bundled file that cannot be read or parsed is skipped with a warning and the others are still
// merged. The user copy is parsed against the merged bundled set and laid over it.
LivingSources LivingSources::Load(const QString &userCopyPath, QString *note)
{
    // sources.json first, then every other bundled file (one per panel family) merged over it.
    LivingSources bundled;
    QString error;
    QStringList files = QDir(QStringLiteral(":/tarsel/living"))
                            .entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    files.removeAll(QStringLiteral("sources.json"));
    files.prepend(QStringLiteral("sources.json"));
    for (const QString &name : std::as_const(files)) {
        QFile resource(QStringLiteral(":/tarsel/living/") + name);
        LivingSources part;
        if (!resource.open(QIODevice::ReadOnly) || !part.Parse(resource.readAll(), &error, &bundled)) {
            qWarning("tarsel: the bundled sources file %s cannot be read: %s", qPrintable(name),
                     qPrintable(error));
            continue;
        }
        bundled.MergeFrom(part);
    }
    if (userCopyPath.isEmpty() || !QFileInfo::exists(userCopyPath))
        return bundled;
    QFile file(userCopyPath);
    LivingSources user;
    if (!file.open(QIODevice::ReadOnly))
        error = file.errorString();
    else if (file.size() > 4 * 1024 * 1024)
        error = QStringLiteral("larger than 4 MiB");
    else if (user.Parse(file.readAll(), &error, &bundled)) {
        LivingSources merged = bundled;
        merged.MergeFrom(user);
        return merged;
    }
    // The note is written only when the user copy is ignored; the bundled set is returned in every
    // such case.
    const QString text = QStringLiteral("%1 被忽略 (%2)，使用内置数据源").arg(userCopyPath, error);
    if (note)
        *note = text;
    qWarning("tarsel: %s", qPrintable(text));
    return bundled;
}

QString LivingSources::DefaultUserCopyPath()
{
    return QFileInfo(TarselConfig::defaultIniPath()).absolutePath() + QStringLiteral("/sources.json");
}

// When nothing is installed yet, the bundled sources are loaded without a user copy and installed
// with an empty note.
std::shared_ptr<const LivingSources> LivingSources::Current()
{
    Installed &slot = installed();
    {
        std::lock_guard lock(slot.mutex);
        if (slot.sources)
            return slot.sources;
    }
    Install(Load(QString(), nullptr));
    std::lock_guard lock(slot.mutex);
    return slot.sources;
}

// The snapshot is a fresh copy. After the lock is released, each service names its health slot by
// its first host.
void LivingSources::Install(const LivingSources &sources, const QString &note)
{
    Installed &slot = installed();
    {
        std::lock_guard lock(slot.mutex);
        slot.sources = std::make_shared<const LivingSources>(sources);
        slot.note = note;
    }
    for (const QString &name : sources.ServiceNames())
        NameLivingSlot(name, sources.Service(name)->hosts.value(0));
}

QString LivingSources::Note()
{
    Installed &slot = installed();
    std::lock_guard lock(slot.mutex);
    return slot.note;
}

QString LivingRequestAddress(const LivingRequest &request, const QString &host,
                             const QHash<QString, QString> &values, QString *error)
{
    // What the file's author wrote stays (an encoded "%2C" too); what a URL cannot hold is encoded.
    static const QByteArray literalSafe = "!$&'()*+,;=:@/?%";
    QString out = host;
    qsizetype at = 0;
    QRegularExpressionMatchIterator it = placeholderPattern().globalMatch(request.path);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += QString::fromLatin1(
            QUrl::toPercentEncoding(request.path.mid(at, m.capturedStart() - at), literalSafe));
        const QString name = m.captured(1);
        QString value;
        if (values.contains(name))
            value = values.value(name);
        else if (name == QLatin1String("ms"))
            value = QString::number(QDateTime::currentMSecsSinceEpoch());
        else {
            if (error)
                *error = QStringLiteral("%1: no value for {%2}").arg(request.name, name);
            return QString();
        }
        out += QString::fromLatin1(QUrl::toPercentEncoding(value));
        at = m.capturedEnd();
    }
    out += QString::fromLatin1(QUrl::toPercentEncoding(request.path.mid(at), literalSafe));
    return out;
}

// A request's own hosts replace its service's hosts entirely rather than adding to them.
QStringList LivingRequestHosts(const LivingSources &sources, const LivingRequest &request)
{
    if (!request.hosts.isEmpty())
        return request.hosts;
    const LivingService *service = sources.Service(request.service);
    return service ? service->hosts : QStringList();
}

// Service headers come first, then the request's. A later line removes any earlier one with the
// same name, compared case-insensitively, so "referer: b" on the request replaces the service's
// "Referer: a".
QStringList LivingRequestHeaders(const LivingSources &sources, const LivingRequest &request)
{
    QStringList lines;
    const auto put = [&lines](const QString &line) {
        const QString name = line.section(QLatin1Char(':'), 0, 0).trimmed();
        lines.removeIf([&name](const QString &l) {
            return l.section(QLatin1Char(':'), 0, 0).trimmed().compare(name, Qt::CaseInsensitive) == 0;
        });
        lines.append(line);
    };
    if (const LivingService *service = sources.Service(request.service))
        for (const QString &line : service->headers)
            put(line);
    for (const QString &line : request.headers)
        put(line);
    return lines;
}
