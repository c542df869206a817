#include "decimal_text.h"

#include <cmath>

std::optional<double> ReadDecimal(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok); // always the C locale
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<double> ReadDecimal(QStringView text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}
