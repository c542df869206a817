#pragma once

// Incremental HTTP/1.x request parser: bytes go in as they arrive from the
// socket, in pieces of any size; the request comes out once complete.

#include "fixture_server.h"

class HttpRequestParser
{
public:
    enum class Result { NeedMore, Done, Error };

    Result feed(const QByteArray &data);

    const RecordedRequest &request() const { return m_request; }
    // Status to answer a malformed request with (400, 413, 431, 505).
    int errorStatus() const { return m_errorStatus; }
    // True once, when the headers asked for "100 Continue" before the body.
    bool takeContinueRequest();

    static constexpr qsizetype maxHeaderBytes = 64 * 1024;
    static constexpr qsizetype maxBodyBytes = 32 * 1024 * 1024;

private:
    enum class Stage { RequestLine, Headers, Body, ChunkSize, ChunkData, ChunkEnd, Trailers, Done, Error };

    Result step();
    bool takeLine(QByteArray *line);
    Result fail(int status);
    Result parseRequestLine(const QByteArray &line);
    Result parseHeaderLine(const QByteArray &line);
    Result headersComplete();
    Result parseChunkSize(const QByteArray &line);

    Stage m_stage = Stage::RequestLine;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    qsizetype m_headerBytes = 0;
    qint64 m_remaining = 0;
    bool m_continueRequested = false;
    int m_errorStatus = 0;
    RecordedRequest m_request;
};
