#pragma once

#include "fetch_health.h"

#include <QString>
#include <QStringList>

// The user agent that every text fetch and download sends.
extern const char *const kTarselUserAgent;

// Fetches the address and returns the body as text, or an empty text on any failure
// (no connection, time-out, bad certificate, body over 32 MiB, aborted). The HTTP status is not
// examined: an error page that arrives completely is returned like any other body.
// extraHeader is one whole header line ("Referer:http://…") that replaces a header of that name.
// Blocks the calling thread: call it from workers only.
QString HttpGetText(const QString &address, const QString &extraHeader = QString());

// As HttpGetText, but the body's bytes as they arrived (after content decoding): pictures, and
// replies whose exact bytes matter, such as signed ones. Empty on any failure.
QByteArray HttpGetBytes(const QString &address, const QString &extraHeader = QString());

// How one fetch ended, with the body when it answered with a status below 400.
struct HttpReply {
    QByteArray body; // empty unless outcome is Answered
    FetchOutcome outcome = FetchOutcome::Other;
    int httpStatus = 0;
    const char *detail = nullptr;
};
// As HttpGetBytes, with several header lines, saying why a fetch failed; a status of 400 or more
// is a failure here.
HttpReply HttpGet(const QString &address, const QStringList &headerLines);

// Fetches the address into the file (created or truncated); true when the whole body arrived.
// A failed download (no connection, time-out, over 1 GiB, aborted) leaves an empty or partial
// file behind. Same time-outs as HttpGetText: a stalled download fails rather than waits forever.
bool DownloadFile(const QString &address, const QString &filePath);

// How the calling thread's latest fetch or download ended (an Answered record before the first).
FetchRecord LastFetchRecord();
// Empty when the calling thread's latest fetch was answered; otherwise why it failed, for the user
// ("超时", "拒绝连接", "HTTP 503", ...).
QString LastFetchFailure();

// Time-outs of every fetch and download: to connect (15 000 ms) and without a byte received
// (15 s). Tests shorten them.
void SetFetchTimeouts(int connectMs, int stallSeconds);

// The shared cookie file (all fetches of all threads use one jar). Loaded at once, written by
// SaveCookies and whenever a reply sets a cookie.
void UseCookieFile(const QString &path);
void SaveCookies();
