#pragma once

#include <QString>

// "SH" + code when the code begins with "6", otherwise "SZ" + code; nothing else is checked.
QString MarketCode(const QString &code);

// Why text is not a six-digit stock code, as the message the user sees, or an empty text when it is one.
QString StockCodeProblem(const QString &text);
