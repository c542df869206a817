#pragma once

#include "quote_row.h"

#include <QStringList>

// The watched stock codes (every entry after the three futures rows), each followed by ",".
QString MoneyFeedCodeText(const QStringList &watchCodes);
// Path on NetEase's money feed for a code text; the codes stand right before "money.api".
QString MoneyFeedRequestPath(const QString &codeText);

// Reads NetEase's reply: callback(JSON object keyed by quote code);. For every code of codeText
// that the object holds, in order: name (cut at 20 GBK bytes, "当月连续" shown as "股指" and
// "Hang Seng Index" as "恒生指数"), price, and percent, which the feed gives as a fraction.
// A body that holds no JSON object: no rows. A code's entry without a text "name" or a readable
// "price" or "percent" gives no row; the other codes still do.
QuoteStep ParseMoneyFeed(const QString &body, const QString &codeText);
