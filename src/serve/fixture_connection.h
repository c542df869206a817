#pragma once

// One accepted connection on the server thread: read a request, record it,
// answer as its FixtureReply says, close.

#include "fixture_state.h"
#include "http_request_parser.h"

#include <QObject>

#include <memory>

class QTcpSocket;

class FixtureConnection : public QObject
{
    Q_OBJECT
public:
    FixtureConnection(QTcpSocket *socket, std::shared_ptr<FixtureServer::State> state, QObject *parent);

private:
    void onReadyRead();
    void answer(const FixtureReply &reply);
    void sendReply(const FixtureReply &reply);
    void resetConnection();

    QTcpSocket *m_socket;
    std::shared_ptr<FixtureServer::State> m_state;
    HttpRequestParser m_parser;
    bool m_answered = false;
};

// The bytes of a response: status line, headers and (unless HEAD) body.
// Fills *bodyStart with the offset of the body in the result.
QByteArray buildResponse(const FixtureReply &reply, const RecordedRequest &request, qsizetype *bodyStart);
