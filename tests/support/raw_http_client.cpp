/*
 * A minimal HTTP client over a plain loopback socket, for tests that need control over how bytes
 * go out and how the connection ends. connectTo opens the socket and send writes the request, in
 * pieces if asked. readToEnd or readUntil then collect the reply into received, and
 * parseHttpResponse splits it into status, headers and body. fetchRaw chains these steps for one
 * request that the server ends by closing.
 */
#include "raw_http_client.h"

#include <QDeadlineTimer>
#include <QThread>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

RawHttpClient::~RawHttpClient()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool RawHttpClient::connectTo(quint16 port)
{
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0)
        return false;
    // TCP_NODELAY makes each small piece leave as its own segment instead of waiting to merge with
    // the next.
    const int one = 1;
    ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return ::connect(m_fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0;
}

bool RawHttpClient::send(const QByteArray &data, int pieceSize)
{
    // A pieceSize of 0 or less sends everything in one piece; 10 bytes with pieceSize 4 go out as
    // 4, 4 and 2 bytes with 2 ms pauses between.
    const qsizetype step = pieceSize > 0 ? pieceSize : data.size();
    for (qsizetype at = 0; at < data.size(); at += step) {
        if (at > 0)
            QThread::msleep(2);
        const qsizetype n = qMin(step, data.size() - at);
        // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of SIGPIPE; a
        // short send also counts as failure.
        if (::send(m_fd, data.constData() + at, size_t(n), MSG_NOSIGNAL) != n)
            return false;
    }
    return true;
}

RawHttpClient::End RawHttpClient::readToEnd(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    char buffer[8192];
    while (true) {
        pollfd p{m_fd, POLLIN, 0};
        // Each poll waits only for what is left of the deadline, clamped at zero.
        const int ready = ::poll(&p, 1, int(qMax<qint64>(0, deadline.remainingTime())));
        if (ready == 0)
            return End::TimedOut;
        if (ready < 0 && errno != EINTR)
            return End::Failed;
        // Interrupted by a signal: poll again with the time that remains.
        if (ready < 0)
            continue;
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
        // Only an orderly close by the peer yields Closed; a reset is reported apart as Reset.
        if (n == 0)
            return End::Closed;
        if (n < 0)
            return errno == ECONNRESET ? End::Reset : End::Failed;
        received.append(buffer, n);
    }
}

bool RawHttpClient::readUntil(const QByteArray &marker, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    char buffer[8192];
    // Bytes from earlier reads count too. The call returns false on timeout, on any poll or recv
    // error, or when the peer closes before the marker arrives.
    while (!received.contains(marker)) {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, int(qMax<qint64>(0, deadline.remainingTime()))) <= 0)
            return false;
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            return false;
        received.append(buffer, n);
    }
    return true;
}

QByteArray HttpResponse::header(const QByteArray &name) const
{
    // Returns the first header whose name matches without case, or an empty value when none does.
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

int HttpResponse::headerCount(const QByteArray &name) const
{
    int count = 0;
    for (const auto &[key, value] : headers)
        count += key.compare(name, Qt::CaseInsensitive) == 0;
    return count;
}

HttpResponse parseHttpResponse(const QByteArray &raw)
{
    HttpResponse response;
    const qsizetype end = raw.indexOf("\r\n\r\n");
    if (end < 0)
        return response;
    const QList<QByteArray> lines = raw.left(end).split('\n');
    const QList<QByteArray> status = lines.first().trimmed().split(' ');
    // A status line that does not start with "HTTP/1." or has no code leaves valid false.
    if (status.size() < 2 || !status[0].startsWith("HTTP/1."))
        return response;
    response.status = status[1].toInt();
    response.reason = status.mid(2).join(' ');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        // Lines were split on '\n' and trimmed, so the '\r' ends fall away; each line is split at
        // its first colon.
        response.headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
    }
    // The body is everything after the blank line, taken as is, with no length check.
    response.body = raw.mid(end + 4);
    response.valid = true;
    return response;
}

HttpResponse fetchRaw(quint16 port, const QByteArray &request, int timeoutMs)
{
    RawHttpClient client;
    if (!client.connectTo(port) || !client.send(request) ||
        client.readToEnd(timeoutMs) != RawHttpClient::End::Closed)
        return {};
    return parseHttpResponse(client.received);
}
