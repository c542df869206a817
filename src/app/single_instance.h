#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;

// One running copy per user and desktop. The first start holds a lock file and listens on a local
// socket; a later start finds the lock taken and asks the first one to show itself. A lock left by
// a crashed copy is stale (its process is gone) and is taken over.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    // key names the user's desktop session; the default combines the user and the display.
    explicit SingleInstance(const QString &key = defaultKey(), QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this process is now the only copy and listens for others.
    bool tryBecomePrimary();
    // From a later copy: ask the running one to show its window. True when it was told.
    bool wakePrimary(int timeoutMs = 1000) const;

    static QString defaultKey();

Q_SIGNALS:
    // A later copy asked this one to show its window.
    void wakeRequested();

private:
    QString m_key;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
};
