#pragma once

// tarsel --demo: recorded replies served from inside the program on 127.0.0.1, so every tab shows
// data without the internet and without touching the user's own files.

#include <QString>
#include <QTemporaryDir>

#include <memory>

class FixtureServer;
class TMyDm;

class DemoMode
{
public:
    // Starts the server on its own thread over the replies in repliesDir and gives this run a
    // fresh config and data folder (a temp dir, removed at exit) with every service, the living
    // hosts, the web bases and the proxy on the server. Null with *error when it cannot.
    // requestLog: a file that gets one line per request served (method and target), or "".
    static std::unique_ptr<DemoMode> Start(const QString &repliesDir, const QString &requestLog,
                                           QString *error);
    ~DemoMode();

    QString baseUrl() const;     // "http://127.0.0.1:<port>"
    QString iniPath() const;     // this run's tarsel.ini
    QString sourcesPath() const; // this run's copy of the sources file, every living host ours
    QString dataFolder() const;  // this run's User.db lives here

    // Readies the fresh store: its feeds name outside hosts (https, which no local proxy can
    // answer), so each becomes <base>/feeds/<host>/<path>, answered by its host and path; the
    // watch list gets two stocks beside the seeded indexes.
    void PrepareStore(TMyDm &store) const;

    // The folder of the bundled replies: demo/ in the program's data folder.
    static QString BundledReplies();

private:
    DemoMode();
    bool writeConfig(QString *error);
    bool writeSources(QString *error);

    QTemporaryDir m_home;
    std::unique_ptr<FixtureServer> m_server;
};
