#pragma once

#include "xml_tree.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// The build this program is. Only a signed manifest offering a greater whole number is an update,
// so that an older signed release cannot be served again to install itself.
inline constexpr const char kOwnBuildVersion[] = "7";

// One File entry of the manifest, each value trimmed.
struct UpdateFileEntry {
    QString name;        // path of the file on the public site, relative to its root
    QString newName;     // name in the download folder after download or unpacking, and installed name
    QString destination; // folder to install into, relative to the program's folder; empty: that folder
    QString signature;   // Ed25519 signature of the downloaded file, base64
};

struct UpdateManifest {
    QString buildVersion;
    std::vector<UpdateFileEntry> files;
};

// "<root>Update.xml?<nonce>": the number keeps caches on the way from answering.
QString UpdateManifestUrl(const QString &siteRoot, int nonce);
// "<root>Update.xml.sig?<nonce>": the base64 Ed25519 signature of the exact bytes of Update.xml,
// made with the key that signs the files.
QString UpdateManifestSignatureUrl(const QString &siteRoot, int nonce);

// The manifest, when the tree is an object whose Details.BuildVersion is a text value and whose
// Instructions.File is a list (a single File element is not). Otherwise nothing.
std::optional<UpdateManifest> ReadUpdateManifest(const XmlValue &tree);

// True when the text, trimmed, is a whole number (ASCII digits only) greater than the program's
// own build. Any other text ("7.1", "-8", "8a", "") is no update.
bool IsNewerBuild(const QString &buildVersion);

// The manifest as an XML document that ReadUpdateManifest reads back. A manifest with a single
// file gets a second, blank entry (which the reader skips), so that the entries still form a list.
QByteArray UpdateManifestXml(const UpdateManifest &manifest);
