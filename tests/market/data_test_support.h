#pragma once

#include "text_codec.h"

#include <QFile>
#include <QString>

namespace data_test
{

inline QByteArray fixtureBytes(const QString &relativePath)
{
    QFile f(QStringLiteral(TARSEL_FIXTURES_DIR "/") + relativePath);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(f.fileName()));
    return f.readAll();
}

// As the fetch helper hands the reply over (UTF-8 or GBK decoded).
inline QString fixtureText(const QString &relativePath)
{
    return DecodeReplyBody(fixtureBytes(relativePath));
}

} // namespace data_test
