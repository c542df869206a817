/*
 * Runs the fixture server on its own QThread. start() creates a Thread, and launch() blocks on a
 * condition variable until run() has either bound the port or failed; only a successful thread is
 * kept. Routes, settings and recorded requests live in the shared State, and each setter here
 * takes its mutex, so the test thread can change them while connections read them. stop() quits
 * the thread's event loop and joins it; the QTcpServer and the connections parented to it live on
 * run()'s stack and are destroyed when it returns.
 */
#include "fixture_server.h"

#include "fixture_connection.h"
#include "fixture_state.h"

#include <QTcpServer>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <mutex>

// The listening socket and every connection live on this thread; when its
// event loop quits they are destroyed with it, which closes stalled clients.
class FixtureServer::Thread : public QThread
{
public:
    Thread(std::shared_ptr<State> state, quint16 port) : m_state(std::move(state)), m_wantedPort(port) {}

    // Starts the thread and waits until it listens; 0 if it could not.
    quint16 launch()
    {
        // The thread starts before the lock is taken, because run() reaches setReady, which needs
        // the same mutex.
        start();
        std::unique_lock lock(m_readyMutex);
        // The predicate lets this return even when setReady ran before the wait began, and it
        // absorbs spurious wakeups.
        m_readyCond.wait(lock, [this] { return m_ready; });
        return m_port;
    }

protected:
    void run() override
    {
        // A stack object, so it and every FixtureConnection parented to it are destroyed when
        // exec() returns.
        QTcpServer server;
        if (!server.listen(QHostAddress::LocalHost, m_wantedPort)) {
            setReady(0);
            return;
        }
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this, &server] {
            // Takes every pending socket, not just one, each handed to a FixtureConnection owned
            // by the server.
            while (QTcpSocket *socket = server.nextPendingConnection())
                new FixtureConnection(socket, m_state, &server);
        });
        // Reports the bound port, which differs from m_wantedPort when 0 asked for any free port.
        setReady(server.serverPort());
        exec();
    }

private:
    void setReady(quint16 port)
    {
        {
            // The result is published under the lock, and waiters are woken after it is released.
            std::lock_guard lock(m_readyMutex);
            m_port = port;
            m_ready = true;
        }
        m_readyCond.notify_all();
    }

    std::shared_ptr<State> m_state;
    quint16 m_wantedPort;
    std::mutex m_readyMutex;
    std::condition_variable m_readyCond;
    quint16 m_port = 0; // guarded by m_readyMutex
    bool m_ready = false;
};

FixtureServer::FixtureServer() : m_state(std::make_shared<State>()) {}

FixtureServer::~FixtureServer()
{
    stop();
}

bool FixtureServer::start(quint16 port)
{
    if (m_thread)
        return false;
    auto thread = std::make_unique<Thread>(m_state, port);
    const quint16 bound = thread->launch();
    if (bound == 0) {
        // run() has already returned after setReady(0); wait() joins it so the QThread is not
        // destroyed while still running.
        thread->wait();
        return false;
    }
    // m_port changes only on success, and stop() leaves it alone.
    m_port = bound;
    m_thread = std::move(thread);
    return true;
}

void FixtureServer::stop()
{
    if (!m_thread)
        return;
    // quit() ends exec() in run(), and wait() blocks until the thread and its sockets are gone.
    m_thread->quit();
    m_thread->wait();
    m_thread.reset();
}

bool FixtureServer::isRunning() const
{
    return m_thread != nullptr;
}

quint16 FixtureServer::port() const
{
    return m_port;
}

QString FixtureServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

void FixtureServer::route(const QByteArray &target, const FixtureReply &reply)
{
    std::unique_lock lock(m_state->mutex);
    m_state->routes.insert(target, reply);
}

void FixtureServer::setFallback(const FixtureReply &reply)
{
    std::unique_lock lock(m_state->mutex);
    m_state->fallback = reply;
}

void FixtureServer::serveDirectory(const QString &root)
{
    std::unique_lock lock(m_state->mutex);
    m_state->root = root.size() > 1 && root.endsWith('/') ? root.chopped(1) : root;
}

void FixtureServer::matchQueryPairs(bool on)
{
    std::unique_lock lock(m_state->mutex);
    m_state->matchQueryPairs = on;
}

void FixtureServer::setFileFilter(std::function<QByteArray(const QByteArray &body)> filter)
{
    std::unique_lock lock(m_state->mutex);
    m_state->fileFilter = std::move(filter);
}

QList<RecordedRequest> FixtureServer::requests() const
{
    std::unique_lock lock(m_state->mutex);
    return m_state->requests;
}

void FixtureServer::clearRequests()
{
    std::unique_lock lock(m_state->mutex);
    m_state->requests.clear();
}

bool FixtureServer::waitForRequests(int count, int timeoutMs) const
{
    std::unique_lock lock(m_state->mutex);
    // Returns the predicate's final value, so false means the timeout passed with fewer than count
    // requests; record() notifies under the same mutex.
    return m_state->requestRecorded.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                             [&] { return m_state->requests.size() >= count; });
}

void FixtureServer::setRequestObserver(std::function<void(const RecordedRequest &)> observer)
{
    std::unique_lock lock(m_state->mutex);
    m_state->observer = std::move(observer);
}
