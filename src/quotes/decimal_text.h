#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// A decimal number with "." as separator (surrounding blanks allowed); nothing for any other text,
// and for infinities and NaN, which no feed means.
std::optional<double> ReadDecimal(const QString &text);
std::optional<double> ReadDecimal(QStringView text);
