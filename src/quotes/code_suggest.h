#pragma once

#include <QStringList>

// Path on Eastmoney's suggest service for the typed text (trimmed, percent-encoded).
QString SuggestRequestPath(const QString &typed);

// At most this many suggestions are shown.
constexpr int kMaxSuggestions = 5;
// A reply is used up to this many bytes (GBK), as the fixed payload record carries it.
constexpr int kSuggestPayloadBytes = 255;

// The suggestions ("code name") in a reply payload: the double-quoted value split at ";", at most
// five, ending at the first empty entry. An entry is "field0,field1,…,field4,…": the code is
// field 0 when it reads as an integer, else field 1; the name is field 4. An entry with fewer
// than five fields (a reply cut at 255 bytes ends in one) is left out.
QStringList ParseSuggestions(const QString &payload);
