#pragma once

// Content codings for fixture replies, and their inverse for tests that look
// at raw bytes on the wire.

#include <QByteArray>

// "gzip" content coding: a gzip member (RFC 1952).
QByteArray gzipCompress(const QByteArray &data);
// "deflate" content coding: a zlib stream (RFC 1950), as HTTP defines it.
QByteArray zlibCompress(const QByteArray &data);
// Decodes a gzip or zlib stream; empty with *ok false on bad input.
QByteArray inflateAny(const QByteArray &data, bool *ok = nullptr);

// Whether an Accept-Encoding value admits coding ("gzip", "deflate"),
// honouring "*" and q=0.
bool acceptsCoding(const QByteArray &acceptEncoding, const QByteArray &coding);
