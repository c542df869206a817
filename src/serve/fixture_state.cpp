/*
 * Decides the reply for each request and records the requests as they arrive. replyFor converts
 * the target to origin form and looks up the routes under the lock. It then copies the directory
 * settings out and searches disk without holding the lock, in this order: the exact name, the best
 * query-pair file, then the bare path or its index.html. Candidate names pass through climbsOut,
 * so none with a ".." segment, a NUL or a backslash is opened. record appends under the lock and
 * calls the observer after releasing it.
 */
#include "fixture_state.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace
{

QByteArray contentTypeFor(const QByteArray &path)
{
    // The first suffix that matches wins, tested on the lowercased path, so "/A/PAGE.HTML" gets
    // text/html and an unknown suffix falls to octet-stream.
    static const QList<QPair<QByteArray, QByteArray>> types = {
        {".html", "text/html"},
        {".htm", "text/html"},
        {".shtml", "text/html"},
        {".json", "application/json"},
        {".js", "application/javascript"},
        {".css", "text/css"},
        {".xml", "text/xml"},
        {".txt", "text/plain"},
        {".csv", "text/csv"},
        {".png", "image/png"},
        {".gif", "image/gif"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".svg", "image/svg+xml"},
        {".aspx", "text/html"}, // pages of the own web service
    };
    const QByteArray lower = path.toLower();
    for (const auto &[suffix, type] : types) {
        if (lower.endsWith(suffix))
            return type;
    }
    return "application/octet-stream";
}

bool climbsOut(const QByteArray &path)
{
    // The test works by whole segment, so "/a..b" passes but "/a/../b" is refused.
    for (const QByteArray &segment : path.split('/')) {
        if (segment == "..")
            return true;
    }
    return path.contains('\0') || path.contains('\\');
}

QList<QByteArray> spellings(const QByteArray &raw)
{
    QList<QByteArray> out;
    // "/a%20b" gives both "/a%20b" and "/a b"; a name that decoding leaves unchanged is kept once.
    // The check runs on each spelling, so "/%2e%2e/x" is dropped in its decoded form.
    for (const QByteArray &name : {raw, QByteArray::fromPercentEncoding(raw)}) {
        if (!out.contains(name) && name.startsWith('/') && !climbsOut(name))
            out.append(name);
    }
    return out;
}

QByteArray pathOf(const QByteArray &target)
{
    const int query = target.indexOf('?');
    return query < 0 ? target : target.left(query);
}

// Candidate file names under root for the whole target, as sent and percent-decoded, so names on
// disk may be either.
QList<QByteArray> exactCandidates(const QByteArray &target)
{
    return spellings(target);
}

// Then the bare path; a folder's address ("/broadcast/") is served from its index.html.
QList<QByteArray> pathCandidates(const QByteArray &target)
{
    const QByteArray path = pathOf(target);
    QList<QByteArray> out = spellings(path);
    // For "/broadcast/" the directory name itself is tried first and is skipped as not a file,
    // then "/broadcast/index.html".
    if (path.endsWith('/') && !climbsOut(path))
        out.append(path + "index.html");
    return out;
}

QSet<QByteArray> queryPairs(const QByteArray &query)
{
    QSet<QByteArray> pairs;
    // Each pair is decoded on its own, and empty ones such as those in "a=1&&b=2" are skipped; as
    // a set, order and duplicates do not matter.
    for (const QByteArray &pair : query.split('&')) {
        if (!pair.isEmpty())
            pairs.insert(QByteArray::fromPercentEncoding(pair));
    }
    return pairs;
}

// The file "path?pairs" in the path's folder whose pairs are all in the target's query, the one
// with the most pairs first; empty when none fits.
QByteArray pairCandidate(const QString &rootDir, const QByteArray &target)
{
    const int query = target.indexOf('?');
    if (query < 0)
        return {};
    const QByteArray path = QByteArray::fromPercentEncoding(target.left(query));
    if (!path.startsWith('/') || path.endsWith('/') || climbsOut(path))
        return {};
    const QSet<QByteArray> wanted = queryPairs(target.mid(query + 1));
    const int slash = path.lastIndexOf('/');
    const QByteArray folder = path.left(slash + 1);
    const QString base = QString::fromUtf8(path.mid(slash + 1)) + QLatin1Char('?');
    const QDir dir(rootDir + QString::fromUtf8(folder));
    QByteArray best;
    qsizetype bestCount = 0;
    for (const QString &entry : dir.entryList(QDir::Files)) {
        if (!entry.startsWith(base))
            continue;
        const QSet<QByteArray> pairs = queryPairs(entry.mid(base.size()).toUtf8());
        // contains() is a subset test, and the strict > keeps the first of equal-sized matches in
        // listing order. For the request "/q?d=1&p=2&t=9", "q?d=1&p=2" beats "q?d=1", and
        // "q?d=1&x=3" is refused. A bare "q?" has no pairs and is never chosen.
        if (pairs.size() > bestCount && wanted.contains(pairs)) {
            best = folder + entry.toUtf8();
            bestCount = pairs.size();
        }
    }
    return best;
}

} // namespace

QByteArray originForm(const QByteArray &target)
{
    const int scheme = target.indexOf("://");
    if (scheme <= 0 || target.startsWith('/'))
        return target;
    const int pathStart = target.indexOf('/', scheme + 3);
    const int queryStart = target.indexOf('?', scheme + 3);
    if (pathStart < 0 || (queryStart >= 0 && queryStart < pathStart))
        return '/' + (queryStart >= 0 ? target.mid(queryStart) : QByteArray());
    return target.mid(pathStart);
}

FixtureReply FixtureServer::State::defaultFallback()
{
    FixtureReply reply;
    reply.status = 404;
    reply.body = "<html>not found</html>";
    reply.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("text/html")));
    return reply;
}

void FixtureServer::State::record(const RecordedRequest &request)
{
    // The observer is copied under the lock and called after it is released, so it may call
    // requests() without deadlocking on the non-recursive mutex.
    std::function<void(const RecordedRequest &)> notify;
    {
        std::lock_guard lock(mutex);
        requests.append(request);
        notify = observer;
        requestRecorded.notify_all();
    }
    if (notify)
        notify(request);
}

FixtureReply FixtureServer::State::replyFor(const RecordedRequest &request) const
{
    const QByteArray target = originForm(request.target);
    const QByteArray path = pathOf(target);
    QString rootDir;
    FixtureReply otherwise;
    bool pairs = false;
    std::function<QByteArray(const QByteArray &)> filter;
    {
        std::lock_guard lock(mutex);
        if (auto it = routes.constFind(target); it != routes.constEnd())
            return *it;
        if (auto it = routes.constFind(path); it != routes.constEnd())
            return *it;
        rootDir = root;
        otherwise = fallback;
        pairs = matchQueryPairs;
        filter = fileFilter;
    }
    if (rootDir.isEmpty())
        return otherwise;
    // Files are read outside the lock: the test thread must not wait on disk.
    QList<QByteArray> names = exactCandidates(target);
    if (pairs) {
        const QByteArray matched = pairCandidate(rootDir, target);
        if (!matched.isEmpty())
            names.append(matched);
    }
    names += pathCandidates(target);
    // The first candidate that is a regular file and opens wins; unreadable ones are skipped. The
    // filter runs here, on the server thread and outside the lock.
    for (const QByteArray &name : names) {
        const QString fileName = rootDir + QString::fromUtf8(name);
        if (!QFileInfo(fileName).isFile())
            continue;
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        FixtureReply reply;
        reply.body = filter ? filter(file.readAll()) : file.readAll();
        const int query = name.indexOf('?');
        // The type comes from the name without its query, so "/data.json?d=1" is served as
        // application/json.
        const QByteArray type = contentTypeFor(query < 0 ? name : name.left(query));
        reply.headers.append(qMakePair(QByteArray("Content-Type"), type));
        return reply;
    }
    return otherwise;
}
