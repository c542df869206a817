/*
 * Builds the addresses of the update manifest and its signature, turns a parsed XML tree into an
 * UpdateManifest, decides whether an offered build is newer than this one, and writes a manifest
 * back as XML. The reader looks up Details.BuildVersion and Instructions.File, and the writer
 * emits those elements under an Update root.
 */
#include "update_manifest.h"

#include <QXmlStreamWriter>

QString UpdateManifestUrl(const QString &siteRoot, int nonce)
{
    // siteRoot is joined without a separator, so it has to end in "/"; a nonce of 42 gives
    // "<root>Update.xml?42".
    return siteRoot + QStringLiteral("Update.xml?") + QString::number(nonce);
}

std::optional<UpdateManifest> ReadUpdateManifest(const XmlValue &tree)
{
    if (!tree.isObject())
        return std::nullopt;
    const XmlValue &build = tree.path(u"Details.BuildVersion");
    const XmlValue &files = tree.path(u"Instructions.File");
    // A lone File element does not arrive as a list and fails here; the writer pads one-file
    // manifests for this reason.
    if (!build.isText() || !files.isList())
        return std::nullopt;

    UpdateManifest manifest;
    manifest.buildVersion = build.text().trimmed();
    // Every item becomes an entry, even one whose values are all empty; judging the values is left
    // to the callers.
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

QString UpdateManifestSignatureUrl(const QString &siteRoot, int nonce)
{
    return siteRoot + QStringLiteral("Update.xml.sig?") + QString::number(nonce);
}

bool IsNewerBuild(const QString &buildVersion)
{
    // Compared as digit strings, so that no number is too long to read.
    auto digits = [](QStringView text) -> std::optional<QStringView> {
        text = text.trimmed();
        if (text.isEmpty())
            return std::nullopt;
        for (QChar c : text) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
        }
        // Leading zeros are dropped, so "007" compares as "7"; a lone "0" is kept.
        while (text.size() > 1 && text.front() == QLatin1Char('0'))
            text = text.mid(1);
        return text;
    };
    const std::optional<QStringView> offered = digits(buildVersion);
    const QString own = QString::fromLatin1(kOwnBuildVersion);
    if (!offered)
        return false;
    // Digit strings without leading zeros compare like numbers: a longer string is larger, and
    // equal lengths compare character by character. "10" against "7" is longer and so newer; "8"
    // beats "7" on its first character; "7" itself is equal and not newer.
    if (offered->size() != own.size())
        return offered->size() > own.size();
    return offered->compare(own) > 0;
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
    // With one file, a blank entry is added so that two File elements are written; with no files,
    // no File element is written at all.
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
