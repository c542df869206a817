#pragma once

// A blocking TCP client for looking at exactly what the fixture server puts
// on the wire, including resets and silences that an HTTP library hides.

#include <QByteArray>
#include <QList>
#include <QPair>

class RawHttpClient
{
public:
    enum class End { Closed, Reset, TimedOut, Failed };

    RawHttpClient() = default;
    ~RawHttpClient();
    RawHttpClient(const RawHttpClient &) = delete;
    RawHttpClient &operator=(const RawHttpClient &) = delete;

    bool connectTo(quint16 port);
    // Sends data in pieces of pieceSize bytes (0: at once), pausing between
    // them so the server sees separate reads.
    bool send(const QByteArray &data, int pieceSize = 0);
    // Reads until the peer closes, resets, or timeoutMs pass with no end.
    End readToEnd(int timeoutMs);
    // Reads until `marker` has arrived or timeoutMs pass.
    bool readUntil(const QByteArray &marker, int timeoutMs);

    QByteArray received;

private:
    int m_fd = -1;
};

struct HttpResponse {
    bool valid = false;
    int status = 0;
    QByteArray reason;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    QByteArray header(const QByteArray &name) const;
    int headerCount(const QByteArray &name) const;
};

// Splits raw response bytes into status line, headers and body, as received.
HttpResponse parseHttpResponse(const QByteArray &raw);

// Connects, sends, reads to the end; the convenience most cases need.
HttpResponse fetchRaw(quint16 port, const QByteArray &request, int timeoutMs = 2000);
