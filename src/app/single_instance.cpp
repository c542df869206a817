/*
 * Decides whether this process is the first copy for its key. The first copy takes a lock file in
 * the runtime directory, or in the temp directory when there is none, and then listens on a local
 * socket named by the key. A later copy connects to that socket and sends "show\n", and the first
 * copy emits wakeRequested when data it receives contains "show". A process calls tryBecomePrimary
 * first and, when that fails, wakePrimary.
 */
#include "single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <unistd.h>

namespace
{

const QByteArray kWakeMessage = "show\n";

// Some platforms report no runtime location, and the temp directory is used instead.
QString lockDir()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir;
}

} // namespace

SingleInstance::SingleInstance(const QString &key, QObject *parent) : QObject(parent), m_key(key) {}

SingleInstance::~SingleInstance() = default;

// The key hashes the user ID and the display, so the same user on another display gets a separate
// instance. Only the first 16 hex digits of the SHA-1 digest are kept.
QString SingleInstance::defaultKey()
{
    QByteArray display = qgetenv("WAYLAND_DISPLAY");
    if (display.isEmpty())
        display = qgetenv("DISPLAY");
    const QByteArray id = QByteArray::number(uint(getuid())) + '|' + display;
    return QStringLiteral("tarsel-") +
           QString::fromLatin1(QCryptographicHash::hash(id, QCryptographicHash::Sha1).toHex().left(16));
}

bool SingleInstance::tryBecomePrimary()
{
    m_lock = std::make_unique<QLockFile>(lockDir() + QLatin1Char('/') + m_key + QStringLiteral(".lock"));
    m_lock->setStaleLockTime(0); // only a dead owner makes the lock stale, never its age
    // tryLock(0) does not wait. When the lock fails, the lock object is dropped, and the process
    // is not the primary.
    if (!m_lock->tryLock(0)) {
        m_lock.reset();
        return false;
    }
    // The lock is ours, so any socket of that name is a crashed copy's leftover.
    QLocalServer::removeServer(m_key);
    m_server = new QLocalServer(this);
    // UserAccessOption restricts the socket to the same user.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                // Each connection is closed after its first read, whether or not that read held
                // "show".
                if (socket->readAll().contains("show"))
                    Q_EMIT wakeRequested();
                socket->disconnectFromServer();
            });
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    m_server->listen(m_key);
    return true;
}

// Connecting and writing can each block for up to timeoutMs, so the call can take up to twice that
// time.
bool SingleInstance::wakePrimary(int timeoutMs) const
{
    QLocalSocket socket;
    socket.connectToServer(m_key);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(kWakeMessage);
    const bool sent = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    return sent;
}
