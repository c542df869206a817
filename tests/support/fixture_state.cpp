/*
 * Decides how the fixture server answers each recorded request. replyFor first reduces the target
 * to origin form. It then tries routes on the full target and on the bare path, then files under
 * the root folder when one is set, and finally falls back to the configured reply. State's mutex
 * guards the routes, the root, the fallback, the request list and the observer. record calls the
 * observer only after releasing the mutex, so the observer may itself use the state.
 */
#include "fixture_state.h"

#include <QFile>
#include <QFileInfo>

namespace
{

// Picks the content type by the file's suffix, compared without case; the first match in the list
// wins, otherwise application/octet-stream. For example "/Data/Q.JSON" gives application/json.
QByteArray contentTypeFor(const QByteArray &path)
{
    static const QList<QPair<QByteArray, QByteArray>> types = {
        {".html", "text/html"},        {".htm", "text/html"},
        {".shtml", "text/html"},
        {".json", "application/json"}, {".js", "application/javascript"},
        {".css", "text/css"},          {".xml", "text/xml"},
        {".txt", "text/plain"},        {".csv", "text/csv"},
        {".png", "image/png"},         {".gif", "image/gif"},
        {".jpg", "image/jpeg"},        {".jpeg", "image/jpeg"},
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

// A name is refused when any '/'-separated segment is "..", or when it holds a NUL or a backslash,
// so no candidate can point outside the root.
bool climbsOut(const QByteArray &path)
{
    for (const QByteArray &segment : path.split('/')) {
        if (segment == "..")
            return true;
    }
    return path.contains('\0') || path.contains('\\');
}

// Candidate file names under root, the full target before the bare path; each
// as sent and percent-decoded, so names on disk may be either.
QList<QByteArray> fileCandidates(const QByteArray &target)
{
    // path is the target up to its first '?', or the whole target when it has none.
    const QByteArray path = target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?'));
    QList<QByteArray> out;
    for (const QByteArray &raw : {target, path}) {
        for (const QByteArray &name : {raw, QByteArray::fromPercentEncoding(raw)}) {
            // Example: "/a%20b?x=1" gives "/a%20b?x=1", "/a b?x=1", "/a%20b" and "/a b" in that
            // order, with duplicates and names not starting with '/' left out.
            if (!out.contains(name) && name.startsWith('/') && !climbsOut(name))
                out.append(name);
        }
    }
    // A folder's address ("/broadcast/") is served from its index.html.
    if (path.endsWith('/') && !climbsOut(path))
        out.append(path + "index.html");
    return out;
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

// Builds a 404 reply with a small HTML body and its Content-Type header.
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
    std::function<void(const RecordedRequest &)> notify;
    {
        std::lock_guard lock(mutex);
        requests.append(request);
        notify = observer;
        // Waiters are woken only once the new request is already in the list.
        requestRecorded.notify_all();
    }
    if (notify)
        notify(request);
}

FixtureReply FixtureServer::State::replyFor(const RecordedRequest &request) const
{
    const QByteArray target = originForm(request.target);
    const QByteArray path = target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?'));
    QString rootDir;
    FixtureReply otherwise;
    {
        std::lock_guard lock(mutex);
        // A route on the full target wins over one on the bare path.
        if (auto it = routes.constFind(target); it != routes.constEnd())
            return *it;
        if (auto it = routes.constFind(path); it != routes.constEnd())
            return *it;
        // Copies are taken under the lock so the file lookup below needs none.
        rootDir = root;
        otherwise = fallback;
    }
    if (rootDir.isEmpty())
        return otherwise;
    // Files are read outside the lock: the test thread must not wait on disk.
    for (const QByteArray &name : fileCandidates(target)) {
        const QString fileName = rootDir + QString::fromUtf8(name);
        if (!QFileInfo(fileName).isFile())
            continue;
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        FixtureReply reply;
        reply.body = file.readAll();
        const int query = name.indexOf('?');
        // The query part of the candidate name is ignored when choosing the content type.
        const QByteArray type = contentTypeFor(query < 0 ? name : name.left(query));
        reply.headers.append(qMakePair(QByteArray("Content-Type"), type));
        return reply;
    }
    return otherwise;
}
