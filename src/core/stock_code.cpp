#include "stock_code.h"

QString MarketCode(const QString &code)
{
    return (code.startsWith(QLatin1Char('6')) ? QStringLiteral("SH") : QStringLiteral("SZ")) + code;
}

QString StockCodeProblem(const QString &text)
{
    if (text.size() != 6)
        return QStringLiteral("股票代码必须为六位数字!");
    // Digits only: a sign or a hexadecimal form would read as an integer but is no code.
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return QStringLiteral("股票代码必须为数字!");
    }
    return QString();
}
