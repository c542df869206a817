#pragma once

#include <QJsonDocument>
#include <QString>
#include <QStringView>

#include <optional>

// The first complete JSON object or array in text, cut out of whatever wraps it (a callback name
// and "(", a trailing ")" or ";", script around it). Empty when there is none.
QString CutJsonValue(const QString &text);

// Parses CutJsonValue(text); a null document when there is nothing valid.
QJsonDocument ParseJsonText(const QString &text);

// The characters of a JSON string's body (between its quotes) with its escapes decoded; an unknown
// escape stands for its character. Nothing for a body that ends in a lone backslash or holds a
// short \u escape.
std::optional<QString> DecodeJsonEscapes(QStringView raw);
