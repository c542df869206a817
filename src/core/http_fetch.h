#pragma once

#include <QString>

// The user agent that every text fetch and download sends.
extern const char *const kTarselUserAgent;

// Fetches the address and returns the body as text, or an empty text on any failure
// (no connection, time-out, bad certificate, body over 32 MiB, aborted). The HTTP status is not
// examined: an error page that arrives completely is returned like any other body.
// extraHeader is one whole header line ("Referer:http://…") that replaces a header of that name.
// Blocks the calling thread: call it from workers only.
QString HttpGetText(const QString &address, const QString &extraHeader = QString());

// As HttpGetText, but the body's bytes as they arrived (pictures); empty on any failure.
QByteArray HttpGetBytes(const QString &address, const QString &extraHeader = QString());

// Fetches the address into the file (created or truncated); true when the whole body arrived.
// A failed download (or one over 1 GiB) leaves an empty or partial file behind.
bool DownloadFile(const QString &address, const QString &filePath);

// The shared cookie file (all fetches of all threads use one jar). Loaded at once, written by
// SaveCookies and whenever a reply sets a cookie.
void UseCookieFile(const QString &path);
void SaveCookies();
