#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The rows of a pool service reply: the text between the first "(" and the next ")", and in it
// every "[...]" run (across line breaks), with its first "[", its first "]" and every double quote
// removed, split at ",". Nothing when that text is empty (no parenthesised part).
// When hasText is given, it tells whether the parenthesised text was there at all.
QList<QStringList> PoolReplyRows(const QString &reply, bool *hasText = nullptr);

// The pool type of a field: an integer k that is a position in names (counted from 0), or -1.
int PoolTypeIndex(const QString &field, qsizetype nameCount);

// The pool service's page that its replies are fetched for, as the Referer header line.
QString PoolRefererHeader();
