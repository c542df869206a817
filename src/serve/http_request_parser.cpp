/*
 * Parses one request as a state machine driven by feed. step consumes one line or body piece from
 * m_buffer at m_pos, moving m_stage from the request line through the headers to a fixed-length or
 * chunked body, and ends in Done or Error. fail stores the status and makes Error sticky, so later
 * feeds return at once. The header and body limits end a client that never finishes its head, or
 * sends too much, with 431 or 413 rather than unbounded buffering.
 */
#include "http_request_parser.h"

namespace
{

bool isToken(const QByteArray &s)
{
    if (s.isEmpty())
        return false;
    for (char c : s) {
        const auto u = static_cast<unsigned char>(c);
        // Bytes up to 32 cover controls and space; 127 and above and the separators are also
        // refused, and so is an empty name.
        if (u <= 32 || u >= 127 || QByteArray("()<>@,;:\\\"/[]?={}").contains(c))
            return false;
    }
    return true;
}

bool parseLength(const QByteArray &text, qint64 *out)
{
    // Plain digits only, at most 18 of them, so toLongLong cannot overflow; signs, spaces and
    // empty values fail.
    if (text.isEmpty() || text.size() > 18)
        return false;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    *out = text.toLongLong();
    return true;
}

} // namespace

QByteArray RecordedRequest::header(const QByteArray &name) const
{
    for (const QByteArray &line : headerLines) {
        const int colon = line.indexOf(':');
        // Names are trimmed and compared without case, so "Content-Type : x" matches
        // "content-type".
        if (colon >= 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

HttpRequestParser::Result HttpRequestParser::feed(const QByteArray &data)
{
    if (m_stage == Stage::Done)
        return Result::Done; // Connection: close; anything pipelined is ignored
    if (m_stage == Stage::Error)
        return Result::Error;
    m_buffer.append(data);
    Result result = Result::NeedMore;
    qsizetype before = -1;
    // Steps repeat while they consume bytes; a step that consumes nothing means input ran out.
    while (result == Result::NeedMore && before != m_pos) {
        before = m_pos;
        result = step();
    }
    // Drop what has been consumed so the buffer stays bounded by one piece.
    m_buffer.remove(0, m_pos);
    m_pos = 0;
    return result;
}

bool HttpRequestParser::takeContinueRequest()
{
    const bool asked = m_continueRequested;
    m_continueRequested = false;
    return asked;
}

bool HttpRequestParser::takeLine(QByteArray *line)
{
    // A line ends at LF and a CR before it is dropped, so bare LF endings are accepted too.
    const qsizetype end = m_buffer.indexOf('\n', m_pos);
    if (end < 0)
        return false;
    *line = m_buffer.mid(m_pos, end - m_pos);
    if (line->endsWith('\r'))
        line->chop(1);
    m_pos = end + 1;
    return true;
}

HttpRequestParser::Result HttpRequestParser::fail(int status)
{
    m_stage = Stage::Error;
    m_errorStatus = status;
    return Result::Error;
}

HttpRequestParser::Result HttpRequestParser::step()
{
    const bool inHead = m_stage == Stage::RequestLine || m_stage == Stage::Headers;
    // Catches a head line that is still growing. If the unfinished bytes would exceed the limit
    // and no LF is buffered yet, 431 is returned now; 70 KB without a newline fails at once.
    if (inHead && m_headerBytes + (m_buffer.size() - m_pos) > maxHeaderBytes &&
        m_buffer.indexOf('\n', m_pos) < 0)
        return fail(431);

    QByteArray line;
    switch (m_stage) {
    case Stage::RequestLine:
        if (!takeLine(&line))
            return Result::NeedMore;
        // The 2 counts a CRLF even when only LF was sent.
        m_headerBytes += line.size() + 2;
        if (line.isEmpty())
            return Result::NeedMore; // stray CRLF before a request is allowed
        return parseRequestLine(line);
    case Stage::Headers:
        if (!takeLine(&line))
            return Result::NeedMore;
        m_headerBytes += line.size() + 2;
        if (m_headerBytes > maxHeaderBytes)
            return fail(431);
        return line.isEmpty() ? headersComplete() : parseHeaderLine(line);
    case Stage::Body:
    case Stage::ChunkData: {
        // No more than m_remaining is taken; extra bytes stay for the next stage, such as the CRLF
        // after a chunk.
        const qint64 take = qMin<qint64>(m_remaining, m_buffer.size() - m_pos);
        m_request.body.append(m_buffer.constData() + m_pos, take);
        m_pos += take;
        m_remaining -= take;
        if (m_remaining > 0)
            return Result::NeedMore;
        if (m_stage == Stage::Body) {
            m_stage = Stage::Done;
            return Result::Done;
        }
        m_stage = Stage::ChunkEnd;
        return Result::NeedMore;
    }
    case Stage::ChunkEnd:
        if (!takeLine(&line))
            return Result::NeedMore;
        if (!line.isEmpty())
            return fail(400);
        m_stage = Stage::ChunkSize;
        return Result::NeedMore;
    case Stage::ChunkSize:
        if (!takeLine(&line))
            return m_buffer.size() - m_pos > 1024 ? fail(400) : Result::NeedMore;
        return parseChunkSize(line);
    case Stage::Trailers:
        if (!takeLine(&line))
            return m_buffer.size() - m_pos > maxHeaderBytes ? fail(431) : Result::NeedMore;
        // Trailer fields are skipped, not recorded; only the empty line ends the message.
        if (!line.isEmpty())
            return Result::NeedMore;
        m_stage = Stage::Done;
        return Result::Done;
    case Stage::Done:
        return Result::Done;
    case Stage::Error:
        return Result::Error;
    }
    return Result::Error;
}

HttpRequestParser::Result HttpRequestParser::parseRequestLine(const QByteArray &line)
{
    // Single spaces are required, so "GET  / HTTP/1.1" splits into four parts and fails with 400.
    const QList<QByteArray> parts = line.split(' ');
    if (parts.size() != 3 || !isToken(parts[0]) || parts[1].isEmpty())
        return fail(400);
    for (char c : parts[1]) {
        if (static_cast<unsigned char>(c) <= 32 || c == 127)
            return fail(400);
    }
    if (!parts[2].startsWith("HTTP/"))
        return fail(400);
    // Any other HTTP version gets 505, while a non-HTTP protocol has already got 400.
    if (parts[2] != "HTTP/1.0" && parts[2] != "HTTP/1.1")
        return fail(505);
    m_request.method = parts[0];
    m_request.target = parts[1];
    m_request.version = parts[2];
    m_stage = Stage::Headers;
    return Result::NeedMore;
}

HttpRequestParser::Result HttpRequestParser::parseHeaderLine(const QByteArray &line)
{
    if (line.startsWith(' ') || line.startsWith('\t')) {
        // Obsolete line folding: the continuation belongs to the previous field.
        if (m_request.headerLines.isEmpty())
            return fail(400);
        // The folded text joins the previous field after one space.
        m_request.headerLines.last().append(' ').append(line.trimmed());
        return Result::NeedMore;
    }
    const int colon = line.indexOf(':');
    if (colon <= 0 || !isToken(line.left(colon)))
        return fail(400);
    m_request.headerLines.append(line);
    return Result::NeedMore;
}

HttpRequestParser::Result HttpRequestParser::headersComplete()
{
    bool chunked = false;
    bool haveLength = false;
    qint64 length = 0;
    for (const QByteArray &line : std::as_const(m_request.headerLines)) {
        const int colon = line.indexOf(':');
        const QByteArray name = line.left(colon).toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "transfer-encoding") {
            // The value must end in "chunked", as in "gzip, chunked", or the request fails.
            // Chunked wins over any Content-Length, because that branch is tested first below.
            chunked = value.toLower().endsWith("chunked");
            if (!chunked)
                return fail(400);
        } else if (name == "content-length") {
            qint64 n = 0;
            // Repeated lengths must agree: "5" then "5" passes, "5" then "6" fails.
            if (!parseLength(value, &n) || (haveLength && n != length))
                return fail(400);
            haveLength = true;
            length = n;
        }
    }
    if (chunked) {
        m_stage = Stage::ChunkSize;
    } else if (length > maxBodyBytes) {
        // The limit is checked before any body byte is read.
        return fail(413);
    } else if (length > 0) {
        m_stage = Stage::Body;
        m_remaining = length;
    } else {
        m_stage = Stage::Done;
        return Result::Done;
    }
    // Reached only when a body is expected, so a request without one never asks for 100 Continue.
    m_continueRequested = m_request.header("Expect").compare("100-continue", Qt::CaseInsensitive) == 0;
    return Result::NeedMore;
}

HttpRequestParser::Result HttpRequestParser::parseChunkSize(const QByteArray &line)
{
    const int ext = line.indexOf(';');
    const QByteArray hex = (ext < 0 ? line : line.left(ext)).trimmed();
    bool ok = false;
    // At most 15 hex digits fits in qint64; "1a;ext=x" reads as 26. A leading sign is refused even
    // if the conversion accepts it.
    const qint64 size = hex.size() <= 15 ? hex.toLongLong(&ok, 16) : 0;
    if (!ok || size < 0 || hex.startsWith('+') || hex.startsWith('-'))
        return fail(400);
    // The decoded total so far plus this chunk must stay within the limit before the chunk is
    // read.
    if (m_request.body.size() + size > maxBodyBytes)
        return fail(413);
    if (size == 0) {
        m_stage = Stage::Trailers;
        return Result::NeedMore;
    }
    m_remaining = size;
    m_stage = Stage::ChunkData;
    return Result::NeedMore;
}
