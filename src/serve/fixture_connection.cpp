/*
 * Serves one HTTP exchange per accepted test socket. Incoming bytes feed HttpRequestParser until
 * the request is complete or malformed. The shared State then picks the reply and records the
 * request, and answer carries out the reply's behaviour. buildResponse turns a FixtureReply into
 * raw bytes, adding the compression the client accepts and any default headers the reply lacks.
 * Ordinary replies are written and then disconnected, and the socket's disconnected signal deletes
 * the connection.
 */
#include "fixture_connection.h"

#include "http_compression.h"

#include <QTcpSocket>
#include <QTimer>

#include <sys/socket.h>

namespace
{

QByteArray standardReason(int status)
{
    switch (status) {
    case 100:
        return "Continue";
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 206:
        return "Partial Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 304:
        return "Not Modified";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 413:
        return "Content Too Large";
    case 429:
        return "Too Many Requests";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    case 504:
        return "Gateway Timeout";
    case 505:
        return "HTTP Version Not Supported";
    default:
        // A status not listed here gets the generic reason "Status", unless the reply names its
        // own.
        return "Status";
    }
}

bool hasHeader(const FixtureReply &reply, const QByteArray &name)
{
    for (const auto &[key, value] : reply.headers) {
        // Names match without regard to case, so a reply's own "content-length" also suppresses
        // the default one.
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

QByteArray buildResponse(const FixtureReply &reply, const RecordedRequest &request, qsizetype *bodyStart)
{
    QByteArray body = reply.body;
    QByteArray coding;
    const QByteArray accepted = request.header("Accept-Encoding");
    // gzip wins when both codings are enabled and accepted; with neither, the body goes out as
    // given.
    if (reply.gzip && acceptsCoding(accepted, "gzip")) {
        body = gzipCompress(body);
        coding = "gzip";
    } else if (reply.deflate && acceptsCoding(accepted, "deflate")) {
        body = zlibCompress(body);
        coding = "deflate";
    }

    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' +
                     (reply.reason.isEmpty() ? standardReason(reply.status) : reply.reason) + "\r\n";
    if (!reply.noContentLength && !hasHeader(reply, "Content-Length"))
        out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    if (!coding.isEmpty())
        out += "Content-Encoding: " + coding + "\r\n";
    if (!hasHeader(reply, "Connection"))
        out += "Connection: close\r\n";
    for (const auto &[name, value] : reply.headers)
        out += name + ": " + value + "\r\n";
    out += "\r\n";
    *bodyStart = out.size();
    if (request.method != "HEAD")
        out += body;
    return out;
}

FixtureConnection::FixtureConnection(QTcpSocket *socket, std::shared_ptr<FixtureServer::State> state,
                                     QObject *parent)
    : QObject(parent), m_socket(socket), m_state(std::move(state))
{
    m_socket->setParent(this);
    connect(m_socket, &QTcpSocket::readyRead, this, &FixtureConnection::onReadyRead);
    connect(m_socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    // Bytes may have arrived before the signal was connected.
    QTimer::singleShot(0, this, &FixtureConnection::onReadyRead);
}

void FixtureConnection::onReadyRead()
{
    // The bytes are read before the check, so anything after the one request is drained and
    // ignored.
    const QByteArray data = m_socket->readAll();
    if (m_answered)
        return; // one request per connection
    switch (m_parser.feed(data)) {
    case HttpRequestParser::Result::NeedMore:
        // A request waiting for 100-continue gets the interim line so the client sends its body.
        if (m_parser.takeContinueRequest())
            m_socket->write("HTTP/1.1 100 Continue\r\n\r\n");
        return;
    case HttpRequestParser::Result::Error: {
        m_answered = true;
        FixtureReply bad;
        // Parse errors are answered at once with the parser's status, with no routing, recording
        // or delay.
        bad.status = m_parser.errorStatus();
        bad.body = "<html>bad request</html>";
        sendReply(bad);
        return;
    }
    case HttpRequestParser::Result::Done:
        break;
    }
    m_answered = true;
    // The reply is chosen before the request is seen: a test that changes a route once it sees
    // the request changes the next reply, never this one.
    const FixtureReply reply = m_state->replyFor(m_parser.request());
    m_state->record(m_parser.request());
    if (reply.delayMs > 0)
        QTimer::singleShot(reply.delayMs, this, [this, reply] { answer(reply); });
    else
        answer(reply);
}

void FixtureConnection::answer(const FixtureReply &reply)
{
    if (reply.reset) {
        resetConnection();
    } else if (reply.stall) {
        // Held open until the client gives up or the server stops.
    } else if (reply.stallAfterHeaders) {
        qsizetype bodyStart = 0;
        const QByteArray bytes = buildResponse(reply, m_parser.request(), &bodyStart);
        // Headers plus half of the body, flushed and left open: a 100-byte body sends the headers
        // and 50 bytes.
        m_socket->write(bytes.left(bodyStart + (bytes.size() - bodyStart) / 2));
        m_socket->flush();
    } else {
        sendReply(reply);
    }
}

void FixtureConnection::sendReply(const FixtureReply &reply)
{
    qsizetype bodyStart = 0;
    m_socket->write(buildResponse(reply, m_parser.request(), &bodyStart));
    m_socket->disconnectFromHost(); // after the pending bytes are written
}

void FixtureConnection::resetConnection()
{
    // Linger with a zero timeout turns close() into a RST.
    const linger hard{1, 0};
    const auto fd = m_socket->socketDescriptor();
    if (fd >= 0)
        ::setsockopt(int(fd), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    m_socket->abort();
    // The object deletes itself here rather than waiting for the socket's disconnected signal.
    deleteLater();
}
