#pragma once

#include <QString>

// Percent-encodes a complete address before it is fetched: path and document with the path rule,
// the query with the query rule; scheme, host, port, "/", "?", "&", "=" and the fragment stay.
// Each character that needs it becomes its UTF-8 bytes as "%XX" (upper-case). "%" itself is
// encoded, so an address that is already encoded is encoded again.
QString UrlEncode(const QString &address);
