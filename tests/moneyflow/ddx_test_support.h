#pragma once

#include "text_codec.h"

#include <QFile>
#include <QString>

namespace ddx_test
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

// A small intraday file: labels, then one value list per graph ("" leaves an element empty).
inline QString intradayXml(const QStringList &labels, const QList<QStringList> &graphs)
{
    QString xml = QStringLiteral("<?xml version=\"1.0\"?><chart><series>");
    for (const QString &l : labels)
        xml += QStringLiteral("<value xid=\"0\">%1</value>").arg(l);
    xml += QStringLiteral("</series><graphs>");
    for (const QStringList &g : graphs) {
        xml += QStringLiteral("<graph gid=\"1\">");
        for (const QString &v : g)
            xml += QStringLiteral("<value xid=\"0\">%1</value>").arg(v);
        xml += QStringLiteral("</graph>");
    }
    return xml + QStringLiteral("</graphs></chart>");
}

} // namespace ddx_test
