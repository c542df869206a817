#pragma once

#include "fixture_files.h"

#include <QFile>
#include <QString>

namespace ddx_test
{

using fixture_files::fixtureBytes;
using fixture_files::fixtureText;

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
