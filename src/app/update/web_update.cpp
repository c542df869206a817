#include "web_update.h"

#include "config.h"
#include "http_fetch.h"
#include "program_files.h"
#include "text_codec.h"
#include "update_manifest.h"
#include "update_paths.h"
#include "update_script.h"
#include "update_signature.h"
#include "update_unzip.h"
#include "xml_tree.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace
{

// An installed executable stays executable when a plain download replaces it.
void keepExecutable(const QString &source, const QString &target)
{
    const QFileInfo installed(target);
    if (!installed.isFile())
        return;
    const QFileDevice::Permissions exec =
        installed.permissions() &
        (QFileDevice::ExeOwner | QFileDevice::ExeUser | QFileDevice::ExeGroup | QFileDevice::ExeOther);
    if (exec)
        QFile::setPermissions(source, QFile::permissions(source) | exec);
}

class UpdateRun
{
public:
    explicit UpdateRun(const WebUpdateInputs &in)
        : m_in(in), m_downloads(QDir::cleanPath(in.programFolder + QLatin1Char('/') +
                                                QLatin1String(kUpdateFolderName))),
          m_script(UpdateScriptPath(in.programPath))
    {
    }

    WebUpdateResult run()
    {
        if (!IsUsablePublicKey(m_in.publicKey) || !ProgramUpdatesItself(m_in.programFolder))
            return {WebUpdateOutcome::NoUpdate, {}};
        const int nonce = int(QRandomGenerator::global()->bounded(10000));
        // The site is plain HTTP by default: only a manifest signed by our key is read at all, so
        // nobody on the way can offer an older release or move a signed file elsewhere.
        const QByteArray reply = HttpGetBytes(UpdateManifestUrl(m_in.publicSiteRoot, nonce));
        if (reply.isEmpty())
            return {WebUpdateOutcome::NoUpdate, {}};
        const QByteArray signature = HttpGetBytes(UpdateManifestSignatureUrl(m_in.publicSiteRoot, nonce));
        if (!VerifySignature(reply, QString::fromLatin1(signature), m_in.publicKey))
            return {WebUpdateOutcome::NoUpdate, {}};
        const std::optional<UpdateManifest> manifest =
            ReadUpdateManifest(ReadXmlTree(DecodeReplyBody(reply)));
        if (!manifest || !IsNewerBuild(manifest->buildVersion))
            return {WebUpdateOutcome::NoUpdate, {}};

        QDir(m_downloads).removeRecursively();
        if (!QDir().mkpath(m_downloads))
            return {WebUpdateOutcome::Cancelled, {}};

        QList<UpdateFileCopy> files;
        for (const UpdateFileEntry &entry : manifest->files) {
            if (entry.name.isEmpty() || entry.newName.isEmpty())
                continue;
            QString source, target;
            if (!fetchEntry(entry, source, target))
                return {WebUpdateOutcome::Cancelled, {}}; // no script: nothing is installed
            files << UpdateFileCopy{source, target};
        }
        if (files.isEmpty())
            return {WebUpdateOutcome::NoUpdate, {}};

        const QString text =
            CompleteUpdateScript(files, m_in.programPath, m_in.programPid, m_downloads, m_script);
        if (!WriteUpdateScript(m_script, text))
            return {WebUpdateOutcome::Cancelled, {}};
        return {WebUpdateOutcome::ScriptWritten, m_script};
    }

private:
    // Downloads, verifies and unpacks one entry; on success source is the new file in the download
    // folder and target the file it replaces.
    bool fetchEntry(const UpdateFileEntry &entry, QString &source, QString &target)
    {
        if (!IsSafeSitePath(entry.name) || !IsSafeRelativePath(entry.newName))
            return false;
        if (!entry.destination.isEmpty() && !IsSafeRelativePath(entry.destination))
            return false;
        if (entry.signature.isEmpty())
            return false;

        const QString address = m_in.publicSiteRoot + entry.name;
        const QString downloaded = PathInside(m_downloads, entry.name);
        if (downloaded.isEmpty() || downloaded == m_downloads || !QDir().mkpath(QFileInfo(downloaded).path()))
            return false;
        if (!DownloadFile(address, downloaded))
            return false;
        // Nothing is unpacked or installed from a file that is not signed by our key.
        if (!VerifyFileSignature(downloaded, entry.signature, m_in.publicKey)) {
            QFile::remove(downloaded);
            return false;
        }
        if (address.endsWith(QLatin1String("zip")) && !ExtractZipInto(downloaded, m_downloads))
            return false;

        source = PathInside(m_downloads, entry.newName);
        // A missing new file would leave the old one deleted and nothing in its place.
        if (source.isEmpty() || !QFileInfo(source).isFile())
            return false;

        const QString folder = PathInside(m_in.programFolder, entry.destination);
        target = folder.isEmpty() ? QString() : PathInside(folder, entry.newName);
        if (target.isEmpty() || !IsInsideFolder(target, m_in.programFolder))
            return false;
        // The script may replace program files only, never what it installs from or itself.
        if (IsInsideFolder(target, m_downloads) || QDir::cleanPath(target) == QDir::cleanPath(m_script))
            return false;
        QDir().mkpath(QFileInfo(target).path()); // a folder that cannot be made fails the copy later
        keepExecutable(source, target);
        return true;
    }

    const WebUpdateInputs &m_in;
    const QString m_downloads;
    const QString m_script;
};

} // namespace

bool ProgramUpdatesItself(const QString &programFolder)
{
    return !IsInstalledCopy(programFolder) && QFileInfo(programFolder).isWritable();
}

WebUpdateInputs CurrentProgramUpdateInputs()
{
    const TarselConfig &config = TarselConfig::current();
    return WebUpdateInputs{QCoreApplication::applicationDirPath(), QCoreApplication::applicationFilePath(),
                           config.publicSiteRoot, config.updatePublicKey, QCoreApplication::applicationPid()};
}

WebUpdateResult PrepareWebUpdate(const WebUpdateInputs &inputs)
{
    return UpdateRun(inputs).run();
}
