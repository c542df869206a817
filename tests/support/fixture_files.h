#pragma once

#include "text_codec.h"

#include <QFile>
#include <QString>

namespace fixture_files
{

// A fixture file's bytes, as the service sends them. A missing fixture ends the test run: read as
// an empty body it would turn a test into one that checks "no rows" against nothing.
// TARSEL_FIXTURES_DIR is defined for every test target.
inline QByteArray fixtureBytes(const QString &relativePath)
{
    QFile f(QStringLiteral(TARSEL_FIXTURES_DIR "/") + relativePath);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(f.fileName()));
    return f.readAll();
}

// A fixture file as the fetch helper hands it over (UTF-8 or GBK decoded).
inline QString fixtureText(const QString &relativePath)
{
    return DecodeReplyBody(fixtureBytes(relativePath));
}

} // namespace fixture_files
