#pragma once

// What the server thread and the test thread share: the replies to give and
// the requests received. Every member is guarded by mutex.

#include "fixture_server.h"

#include <QHash>

#include <condition_variable>
#include <mutex>

struct FixtureServer::State {
    // Standard locks rather than Qt's, so that ThreadSanitizer sees them.
    mutable std::mutex mutex;
    mutable std::condition_variable requestRecorded;
    QHash<QByteArray, FixtureReply> routes;
    FixtureReply fallback = defaultFallback();
    QString root;
    bool matchQueryPairs = false;
    std::function<QByteArray(const QByteArray &)> fileFilter;
    QList<RecordedRequest> requests;
    std::function<void(const RecordedRequest &)> observer;

    static FixtureReply defaultFallback();

    void record(const RecordedRequest &request);
    // The reply for a request; reads a file when the directory has one.
    FixtureReply replyFor(const RecordedRequest &request) const;
};

// "/path?query" of a request target, also for absolute-form "http://host/path?query".
QByteArray originForm(const QByteArray &target);
