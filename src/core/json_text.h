#pragma once

#include <QJsonDocument>
#include <QString>

// The first complete JSON object or array in text, cut out of whatever wraps it (a callback name
// and "(", a trailing ")" or ";", script around it). Empty when there is none.
QString CutJsonValue(const QString &text);

// Parses CutJsonValue(text); a null document when there is nothing valid.
QJsonDocument ParseJsonText(const QString &text);
