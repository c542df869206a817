#pragma once

#include <QHash>
#include <QString>

#include <condition_variable>
#include <mutex>

// Polite fetching: requests to one living service go one at a time, with at least the service's
// interval between the end of one and the start of the next (peers see temporary bans above a few
// requests a second). A worker that is stopped while it waits gives up at once.
class ServiceGate
{
public:
    static ServiceGate &instance();

    // Blocks the calling worker until it may send to service. False when its fetches were
    // cancelled first (then it must not send, nor call Leave).
    bool Enter(const QString &service, int minIntervalMs);
    void Leave(const QString &service);
    // Wakes every waiting worker so that a cancelled one can give up (FetchCanceller::cancel).
    void WakeAll();

    void Clear(); // tests

private:
    struct State {
        bool busy = false;
        qint64 readyAtMs = 0; // steady clock
        int intervalMs = 0;
    };
    std::mutex m_mutex;
    std::condition_variable m_wake;
    QHash<QString, State> m_services;
};

// Enter and Leave for one scope; ok() says whether the turn was granted.
class ServiceTurn
{
public:
    ServiceTurn(const QString &service, int minIntervalMs)
        : m_service(service), m_ok(ServiceGate::instance().Enter(service, minIntervalMs))
    {
    }
    ~ServiceTurn()
    {
        if (m_ok)
            ServiceGate::instance().Leave(m_service);
    }
    ServiceTurn(const ServiceTurn &) = delete;
    ServiceTurn &operator=(const ServiceTurn &) = delete;
    bool ok() const { return m_ok; }

private:
    QString m_service;
    bool m_ok;
};
