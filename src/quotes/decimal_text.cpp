#include "decimal_text.h"

#include <charconv>
#include <cmath>

std::optional<double> ReadDecimal(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok); // always the C locale
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The same rules without the locale machinery of toDouble, which costs more than the rest of a
// quote line: the text must be ASCII and every character part of the number.
std::optional<double> ReadDecimal(QStringView text)
{
    text = text.trimmed();
    if (text.startsWith(QLatin1Char('+'))) {
        text = text.sliced(1);
        if (text.startsWith(QLatin1Char('-')))
            return std::nullopt;
    }
    char buffer[64];
    if (text.isEmpty() || text.size() > qsizetype(sizeof buffer))
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x80)
            return std::nullopt;
        buffer[i] = char(c);
    }
    double value = 0;
    const char *end = buffer + text.size();
    const auto [ptr, ec] = std::from_chars(buffer, end, value);
    if (ec != std::errc() || ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}
