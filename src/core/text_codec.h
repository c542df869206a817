#pragma once

#include <QByteArray>
#include <QString>

// A reply body as text: UTF-8 when the bytes are valid UTF-8, otherwise GBK (replies come in either).
QString DecodeReplyBody(const QByteArray &body);

QString FromGbk(const QByteArray &bytes);
QByteArray ToGbk(const QString &text);

// The longest prefix of text whose GBK form fits in capacity bytes; never cuts inside a character.
// A character GBK cannot hold counts as the one byte ("?") it would become.
QString CutToGbkBytes(const QString &text, int capacity);
