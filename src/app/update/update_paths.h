#pragma once

#include <QString>

// Manifest values and archive member names are outside input: they may only name something inside
// the folder they are appended to, and may not hold anything that could end a quoted word in the
// install script.

// True for a relative path that stays inside the folder it is appended to: not empty, not
// absolute, no ".." step, no quote, backquote, line break or other control character, and no
// backslash or colon (separators and drive letters of another platform).
bool IsSafeRelativePath(const QString &path);

// IsSafeRelativePath, and nothing that would change the address it is appended to ("?", "#").
bool IsSafeSitePath(const QString &path);

// True when path, cleaned, is folder itself or lies below it.
bool IsInsideFolder(const QString &path, const QString &folder);

// folder joined with a relative path and cleaned; empty when the path is not safe or the result
// would lie outside the folder. An empty relative path gives the folder itself.
QString PathInside(const QString &folder, const QString &relative);
