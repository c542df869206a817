#pragma once

#include <QString>

// The text between the first start mark and the first end mark after it; empty when either is
// missing (an empty mark counts as missing) or the text is empty. Exact, case-sensitive.
QString CutBetween(const QString &text, const QString &startMark, const QString &endMark);

// As CutBetween; on success also removes from text everything up to and including that end mark,
// so that repeated calls walk through repeated blocks. On failure the text is left unchanged.
QString PopBetween(QString &text, const QString &startMark, const QString &endMark);

// Removes every tag (the shortest "<", at least one character, ">" run, across line breaks), then
// trims white space and control characters at both ends.
QString StripTags(const QString &text);

// Trims characters with a code of 32 or less at both ends (not other Unicode spaces).
QString TrimControls(const QString &text);
