/*
 * Sets up a self-contained demo run: a temporary home folder, a local FixtureServer serving
 * recorded replies, and config files that point every service at that server. Start does each step
 * in order and returns null with *error at the first failure. The XDG variables are set before the
 * server starts, so locations resolved afterwards fall inside the temporary home. The proxy
 * variables then send any remaining outside http address to the server. Text replies pass through
 * ReplyMovedToToday before they are served. PrepareStore is a separate step, run against the
 * opened store.
 */
#include "demo_mode.h"

#include "config.h"
#include "fixture_server.h"
#include "living_sources.h"
#include "program_files.h"
#include "reply_dates.h"
#include "store.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkProxy>
#include <QSaveFile>


namespace
{

bool writeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    // QSaveFile writes to a temporary file and renames it only on commit, so a short write or a
    // failed commit leaves no half-written file at path.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    *error = QStringLiteral("演示模式无法写入 %1").arg(path);
    return false;
}

// Pictures and other binary replies are served as recorded.
QByteArray servedToday(const QByteArray &body)
{
    // A NUL byte anywhere marks the body as binary; any other body is rewritten against today's
    // date by ReplyMovedToToday.
    if (body.contains('\0'))
        return body;
    return ReplyMovedToToday(body, QDate::currentDate());
}

} // namespace

std::unique_ptr<DemoMode> DemoMode::Start(const QString &repliesDir, const QString &requestLog,
                                          QString *error)
{
    // The constructor is private, so Start is the only way to get a DemoMode; m_home creates its
    // temporary folder on construction and reports failure through isValid.
    std::unique_ptr<DemoMode> demo(new DemoMode);
    if (!demo->m_home.isValid()) {
        *error = QStringLiteral("演示模式无法创建临时文件夹");
        return nullptr;
    }
    if (!QFileInfo(repliesDir).isDir()) {
        *error = QStringLiteral("演示数据不在 %1").arg(repliesDir);
        return nullptr;
    }
    // Config, data and caches (the browser's too) of this run only.
    const QString home = demo->m_home.path();
    // Each folder sits under the matching XDG location set below; config/tarsel holds iniPath and
    // sourcesPath, data/tarsel is dataFolder.
    for (const char *dir : {"config/tarsel", "data/tarsel", "cache"}) {
        if (!QDir().mkpath(home + QLatin1Char('/') + QLatin1String(dir))) {
            *error = QStringLiteral("演示模式无法创建临时文件夹");
            return nullptr;
        }
    }
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral("/data")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home + QStringLiteral("/cache")));

    demo->m_server = std::make_unique<FixtureServer>();
    demo->m_server->serveDirectory(QFileInfo(repliesDir).absoluteFilePath());
    demo->m_server->matchQueryPairs(true);
    // Every body the server sends passes through servedToday first.
    demo->m_server->setFileFilter(servedToday);
    if (!requestLog.isEmpty()) {
        // Shared so the observer lambda, wherever the server keeps it, holds the file open; Append
        // keeps lines from earlier runs and each line is flushed as soon as it is written.
        auto log = std::make_shared<QFile>(requestLog);
        if (!log->open(QIODevice::WriteOnly | QIODevice::Append)) {
            *error = QStringLiteral("演示模式无法写入 %1").arg(requestLog);
            return nullptr;
        }
        demo->m_server->setRequestObserver([log](const RecordedRequest &request) {
            log->write(QByteArray(request.method + ' ' + request.target + '\n'));
            log->flush();
        });
    }
    // The proxy, the config and the sources all embed baseUrl, so they are written only after the
    // server has started.
    if (!demo->m_server->start()) {
        *error = QStringLiteral("演示模式无法在 127.0.0.1 上监听");
        return nullptr;
    }

    // Whatever still names another host goes to the proxy, which is the server: a plain http
    // address is answered by its path, an https one is refused.
    const QByteArray base = demo->baseUrl().toLatin1();
    for (const char *name :
         {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        qputenv(name, base);
    // Addresses of the server itself go direct rather than through the proxy, which would
    // otherwise be asked to proxy to itself.
    qputenv("no_proxy", "127.0.0.1,localhost");
    qputenv("NO_PROXY", "127.0.0.1,localhost");
    // The embedded browser takes the application's proxy.
    QNetworkProxy::setApplicationProxy(
        QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), demo->m_server->port()));

    // Both files embed baseUrl, so they can only be written once the server is listening.
    if (!demo->writeConfig(error) || !demo->writeSources(error))
        return nullptr;
    return demo;
}

DemoMode::DemoMode() = default;
DemoMode::~DemoMode() = default;

QString DemoMode::baseUrl() const
{
    return m_server->baseUrl();
}

QString DemoMode::iniPath() const
{
    return m_home.path() + QStringLiteral("/config/tarsel/tarsel.ini");
}

QString DemoMode::sourcesPath() const
{
    return m_home.path() + QStringLiteral("/config/tarsel/sources.json");
}

QString DemoMode::dataFolder() const
{
    return m_home.path() + QStringLiteral("/data/tarsel");
}

QString DemoMode::BundledReplies()
{
    return ProgramDataDir() + QStringLiteral("/demo");
}

bool DemoMode::writeConfig(QString *error)
{
    // Each service on a path of its own, so that the services stay apart in 数据源状态.
    const QByteArray base = baseUrl().toLatin1();
    QByteArray ini = "[Web]\nOwnService=" + base + "/1/\nPublicSite=" + base + "/\nHome=local\n[Services]\n";
    for (int i = 0; i < int(Service::Count); ++i) {
        const QByteArray key = TarselConfig::serviceKey(Service(i));
        ini += key + '=' + base + '/' + key + '\n';
    }
    // The replies are local: no spacing between requests.
    ini += "[Sources]\nMinIntervalMs=0\n";
    // Favourites and bookmarks from an empty folder of this run, not the user's.
    const QByteArray none = QFile::encodeName(m_home.path() + QStringLiteral("/Favorites"));
    // The Favorites folder lies inside this run's temporary home and is not created here; the
    // three browser-bookmark sources are switched off.
    ini += "[Paths]\nFavorites=" + none + "\nFirefox=off\nChrome=off\nChromium=off\n";
    return writeFile(iniPath(), ini, error);
}

bool DemoMode::writeSources(QString *error)
{
    // Every living service of the bundled sources on the server, with its own headers.
    QString note;
    // An empty path loads the bundled sources; the note it fills is not used.
    const LivingSources bundled = LivingSources::Load(QString(), &note);
    QJsonObject services;
    for (const QString &name : bundled.ServiceNames()) {
        const LivingService *service = bundled.Service(name);
        // Each service keeps its own headers, but its host list is replaced by the server's base
        // alone.
        QJsonObject record{{"hosts", QJsonArray{baseUrl()}},
                           {"headers", QJsonArray::fromStringList(service->headers)}};
        services.insert(name, record);
    }
    return writeFile(sourcesPath(), QJsonDocument(QJsonObject{{"services", services}}).toJson(), error);
}

void DemoMode::PrepareStore(TMyDm &store) const
{
    // INSERT OR IGNORE leaves a code already in Stock as it is, so repeated calls add no
    // duplicates.
    for (const char *code : {"0600000", "1000001"})
        store.ExecuteSql(QStringLiteral("INSERT OR IGNORE INTO Stock (Code) VALUES (?)"),
                         {QString::fromLatin1(code)});
    const QString feeds = baseUrl() + QStringLiteral("/feeds/");
    store.ExecuteSql(QStringLiteral("UPDATE [Type] SET Url = ? || substr(Url, 9) WHERE Url LIKE 'https://%'"),
                     {feeds});
    store.ExecuteSql(QStringLiteral("UPDATE [Type] SET Url = ? || substr(Url, 8) WHERE Url LIKE 'http://%' "
                                    "AND Url NOT LIKE ?"),
                     {feeds, QString(baseUrl() + QLatin1Char('%'))});
}
