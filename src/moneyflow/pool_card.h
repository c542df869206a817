#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The pool-history card of one stock: an HTML table of the pools it entered, with the entry time,
// entry price and return. Cell texts from the reply and the pool names are HTML-escaped.
// Returns an empty text when the reply has no parenthesised part (no card), the table with its
// header row only when that part holds no bracketed row, and nothing (card not built) when a row's
// pool type is not a position in poolNames or its price or return is not a number.
std::optional<QString> PoolCardFromReply(const QString &reply, const QStringList &poolNames);

// The pool service's address of one stock's pool history.
QString PoolCardPath(const QString &marketCode);

// Fetches the stock's pool history (blocking: workers only) and builds its card with the stored
// pool names. A failed fetch gives an empty text.
std::optional<QString> BuildPoolCard(const QString &marketCode);
