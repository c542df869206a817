#include "update_manifest.h"

#include <QXmlStreamWriter>

QString UpdateManifestUrl(const QString &siteRoot, int nonce)
{
    return siteRoot + QStringLiteral("Update.xml?") + QString::number(nonce);
}

std::optional<UpdateManifest> ReadUpdateManifest(const XmlValue &tree)
{
    if (!tree.isObject())
        return std::nullopt;
    const XmlValue &build = tree.path(u"Details.BuildVersion");
    const XmlValue &files = tree.path(u"Instructions.File");
    if (!build.isText() || !files.isList())
        return std::nullopt;

    UpdateManifest manifest;
    manifest.buildVersion = build.text().trimmed();
    for (const XmlValue &file : files.items()) {
        // An entry that is no object has no values and is skipped like a blank one.
        manifest.files.push_back(UpdateFileEntry{
            file.member(u"Name").text().trimmed(),
            file.member(u"NewName").text().trimmed(),
            file.member(u"Destination").text().trimmed(),
            file.member(u"Signature").text().trimmed(),
        });
    }
    return manifest;
}

bool IsOwnBuild(const QString &buildVersion)
{
    // Trimmed, so that a line break around the number cannot make every start update again.
    return buildVersion.trimmed() == QLatin1String(kOwnBuildVersion);
}

QByteArray UpdateManifestXml(const UpdateManifest &manifest)
{
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("Update"));
    w.writeStartElement(QStringLiteral("Details"));
    w.writeTextElement(QStringLiteral("BuildVersion"), manifest.buildVersion);
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("Instructions"));
    std::vector<UpdateFileEntry> files = manifest.files;
    if (files.size() == 1)
        files.push_back(UpdateFileEntry{});
    for (const UpdateFileEntry &f : files) {
        w.writeStartElement(QStringLiteral("File"));
        w.writeTextElement(QStringLiteral("Name"), f.name);
        w.writeTextElement(QStringLiteral("NewName"), f.newName);
        w.writeTextElement(QStringLiteral("Destination"), f.destination);
        w.writeTextElement(QStringLiteral("Signature"), f.signature);
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return xml;
}
