#pragma once

#include <QString>

#include <cmath>
#include <optional>

// A decimal number as the DDX sources write it (a point, no grouping); nothing when the text is no
// finite number.
inline std::optional<double> DdxNumber(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}
