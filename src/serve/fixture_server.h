#pragma once

// An HTTP/1.x server on 127.0.0.1 for tests and the demo mode. It runs on its
// own thread with its own event loop, so the test thread (or the window) may
// block in a synchronous fetch while the server answers.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>

struct FixtureReply {
    int status = 200;
    QByteArray reason; // empty: the standard phrase for status
    QByteArray body;
    // Extra response headers. A Content-Length, Content-Type or Connection given
    // here replaces the server's own, so a test can send a wrong length.
    QList<QPair<QByteArray, QByteArray>> headers;
    bool gzip = false;              // Content-Encoding: gzip, only if the request accepts it
    bool deflate = false;           // Content-Encoding: deflate (zlib stream), likewise
    int delayMs = 0;                // wait before answering
    bool stall = false;             // read the request, never answer (until stop())
    bool stallAfterHeaders = false; // send the headers and half the body, then go silent
    bool reset = false;             // read the request, then close with a TCP RST
    bool noContentLength = false;   // the body ends when the connection closes
};

struct RecordedRequest {
    QByteArray method;
    QByteArray target; // as sent: "/path?query", or absolute-form through a proxy
    QByteArray version;
    QList<QByteArray> headerLines; // "Name: value", in order as received
    QByteArray body;               // after Content-Length or chunked decoding

    // Value of the first header with that name (case-insensitive), trimmed.
    QByteArray header(const QByteArray &name) const;
};

class FixtureServer
{
public:
    FixtureServer();
    ~FixtureServer(); // stops, closing stalled connections at once
    FixtureServer(const FixtureServer &) = delete;
    FixtureServer &operator=(const FixtureServer &) = delete;

    bool start(quint16 port = 0); // 0: any free port; false if it cannot listen
    void stop();                  // returns quickly, even with stalled connections
    bool isRunning() const;

    quint16 port() const;    // kept after stop(), so a test can expect a refused connection
    QString baseUrl() const; // "http://127.0.0.1:<port>"

    // Lookup order: exact target "/path?query", then "/path" alone, then the
    // served directory, then the fallback. Absolute-form targets are looked up
    // by their path and query. May be changed while running.
    void route(const QByteArray &target, const FixtureReply &reply);
    void setFallback(const FixtureReply &reply); // default: 404 "<html>not found</html>"
    // Files: root + "/path?query" (a file name may contain '?'), then root + "/path".
    void serveDirectory(const QString &root);
    // Also answer a request from a file "path?a=1&b=2" whose query pairs are all among the
    // request's (any order, others ignored; the file naming most pairs wins), tried after the
    // exact name and before "path" alone. For replies to requests that carry a time or a page.
    void matchQueryPairs(bool on);
    // Rewrites the bytes of every file served (on the server thread), e.g. to move their dates.
    void setFileFilter(std::function<QByteArray(const QByteArray &body)> filter);

    QList<RecordedRequest> requests() const;
    void clearRequests();
    // Blocks the calling thread until at least count requests are recorded.
    bool waitForRequests(int count, int timeoutMs) const;

    // Called on the server thread for each complete request, before it is
    // answered. Set it before start().
    void setRequestObserver(std::function<void(const RecordedRequest &)> observer);

    struct State; // shared with the server thread; see fixture_state.h

private:
    class Thread;
    std::shared_ptr<State> m_state;
    std::unique_ptr<Thread> m_thread;
    quint16 m_port = 0;
};
