#pragma once

#include <QString>

// A feed's name as the watch list shows it: cut at 20 GBK bytes, "当月连续" shown as "股指" and
// "Hang Seng Index" as "恒生指数". The same for every quote source.
QString QuoteDisplayName(const QString &feedName);
