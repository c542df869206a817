#pragma once

#include <QString>

// Unpacks every member of a ZIP archive (stored or deflated) into folder, creating subfolders.
// Member names are outside input: the archive is refused before anything is written when any
// member would land outside the folder ("../x", "/x") or holds a character that IsSafeRelativePath
// refuses. A Unix mode recorded in the archive carries over its permission bits (never set-id
// bits). False when the archive cannot be read, is refused, unpacks to more than
// kMaxUnpackedBytes, or a member cannot be written; members written before a failure stay.
constexpr qint64 kMaxUnpackedBytes = qint64(1) << 30;
bool ExtractZipInto(const QString &zipPath, const QString &folder);
