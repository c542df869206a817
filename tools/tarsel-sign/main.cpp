// tarsel-sign: makes the key pair that update files are signed with, signs files, and writes the
// signed update manifest for a folder that mirrors the public site.

#include "update_manifest.h"
#include "update_paths.h"
#include "update_signature.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <cstdio>
#include <utility>

namespace
{

const char kUsage[] =
    "usage:\n"
    "  tarsel-sign keygen <secret-key-file>\n"
    "      Makes a key pair, writes the secret key (owner-only) and prints the public key\n"
    "      for [Update] PublicKey= in tarsel.ini.\n"
    "  tarsel-sign public-key <secret-key-file>\n"
    "      Prints the public key of a secret key.\n"
    "  tarsel-sign sign <secret-key-file> <file>\n"
    "      Prints the base64 signature of a file.\n"
    "  tarsel-sign manifest <secret-key-file> <site-folder> <build-version> <entry>...\n"
    "      Signs each entry's file, writes <site-folder>/Update.xml and its signature\n"
    "      <site-folder>/Update.xml.sig. The build version is a whole number; programs install\n"
    "      only a build greater than their own.\n"
    "      entry: Name[:NewName[:Destination]]  (Name relative to <site-folder>; NewName defaults to\n"
    "      Name; Destination relative to the program's folder, empty for the folder itself).\n";

// Prints the message to stderr under the tool's name and returns 1, the exit code for runtime
// failures; usage errors return 2 from main.
int fail(const QString &message)
{
    std::fprintf(stderr, "tarsel-sign: %s\n", qPrintable(message));
    return 1;
}

// The file's contents are trimmed, so the newline keygen writes after the key does not matter.
// Contents that yield no public key are rejected before anything is signed.
bool readSecretKey(const QString &path, QByteArray &secret, QString &error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1: %2").arg(path, f.errorString());
        return false;
    }
    secret = f.readAll().trimmed();
    if (PublicKeyOfSecret(secret).isEmpty()) {
        error = QStringLiteral("%1 does not hold a secret key made by tarsel-sign keygen").arg(path);
        return false;
    }
    return true;
}

int keygen(const QString &path)
{
    // An existing file is never overwritten, so an existing key cannot be replaced by accident.
    if (QFileInfo::exists(path))
        return fail(QStringLiteral("%1 already exists; not replacing a key").arg(path));
    const UpdateKeyPair pair = MakeUpdateKeyPair();
    // An empty secret key is how a failed key pair shows up here.
    if (pair.secretKeyBase64.isEmpty())
        return fail(QStringLiteral("libsodium could not be initialised"));
    // QSaveFile replaces path only on commit(), so a failed write leaves no half-written key file.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("cannot write %1: %2").arg(path, f.errorString()));
    // Limits the file to its owner before the key bytes are written.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(pair.secretKeyBase64 + '\n');
    if (!f.commit())
        return fail(QStringLiteral("cannot write %1: %2").arg(path, f.errorString()));
    std::printf("%s\n", pair.publicKeyBase64.constData());
    return 0;
}

int publicKey(const QString &keyPath)
{
    QByteArray secret;
    QString error;
    if (!readSecretKey(keyPath, secret, error))
        return fail(error);
    std::printf("%s\n", PublicKeyOfSecret(secret).constData());
    return 0;
}

// Signs the whole file's contents; an empty signature counts as failure.
bool signFile(const QString &path, const QByteArray &secret, QByteArray &signature, QString &error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1: %2").arg(path, f.errorString());
        return false;
    }
    signature = SignUpdateBytes(f.readAll(), secret);
    if (signature.isEmpty()) {
        error = QStringLiteral("cannot sign %1").arg(path);
        return false;
    }
    return true;
}

int sign(const QString &keyPath, const QString &file)
{
    QByteArray secret, signature;
    QString error;
    if (!readSecretKey(keyPath, secret, error) || !signFile(file, secret, signature, error))
        return fail(error);
    std::printf("%s\n", signature.constData());
    return 0;
}

// "Name[:NewName[:Destination]]"; the values are checked as the program checks them.
bool parseEntry(const QString &text, UpdateFileEntry &entry, QString &error)
{
    // Splitting on ':' means no part can contain a colon, which the safety checks reject anyway.
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() > 3) {
        error = QStringLiteral("entry \"%1\" has more than three parts").arg(text);
        return false;
    }
    entry.name = parts.value(0).trimmed();
    // For example, "a.dll" gives name and newName "a.dll" and an empty destination, while
    // "a.dll:b.dll:plugins" installs the file as b.dll under plugins.
    entry.newName = parts.size() > 1 ? parts.at(1).trimmed() : entry.name;
    entry.destination = parts.value(2).trimmed();
    // An empty destination means the program's own folder, so its check is skipped only in that
    // case.
    if (!IsSafeSitePath(entry.name) || !IsSafeRelativePath(entry.newName) ||
        (!entry.destination.isEmpty() && !IsSafeRelativePath(entry.destination))) {
        error = QStringLiteral("entry \"%1\": names must be relative paths inside their folder, without "
                               "\"..\", quotes, backslashes, colons or line breaks (and no ? or # in Name)")
                    .arg(text);
        return false;
    }
    return true;
}

// args holds the key path, the site folder, the build version and at least one entry; main checks
// the count.
int manifest(const QStringList &args)
{
    const QString keyPath = args.at(0);
    const QString site = args.at(1);
    UpdateManifest m;
    m.buildVersion = args.at(2).trimmed();
    // Digits only: "12" passes, while "1.2", "-3" or an empty version fail.
    static const QRegularExpression wholeNumber(QStringLiteral("^[0-9]+$"));
    if (!wholeNumber.match(m.buildVersion).hasMatch())
        return fail(QStringLiteral("the build version \"%1\" is not a whole number").arg(m.buildVersion));
    // Only a warning: the manifest is still written.
    if (!IsNewerBuild(m.buildVersion))
        std::fprintf(stderr,
                     "tarsel-sign: warning: build %s is not greater than build %s; programs of that "
                     "build will install nothing\n",
                     qPrintable(m.buildVersion), kOwnBuildVersion);
    QByteArray secret;
    QString error;
    if (!readSecretKey(keyPath, secret, error))
        return fail(error);
    // Any entry that fails to parse or sign stops the run before Update.xml is written, so no
    // partial manifest appears.
    for (const QString &text : args.mid(3)) {
        UpdateFileEntry entry;
        QByteArray signature;
        if (!parseEntry(text, entry, error) ||
            !signFile(PathInside(site, entry.name), secret, signature, error))
            return fail(error);
        // The base64 signature is plain ASCII, so Latin-1 conversion keeps it unchanged.
        entry.signature = QString::fromLatin1(signature);
        m.files.push_back(entry);
    }
    // The manifest is signed too: without it, anyone on the way could serve an older release or
    // move a signed file to another name or folder.
    const QByteArray xml = UpdateManifestXml(m);
    const QByteArray xmlSignature = SignUpdateBytes(xml, secret);
    if (xmlSignature.isEmpty())
        return fail(QStringLiteral("cannot sign the manifest"));
    const QString out = QDir(site).filePath(QStringLiteral("Update.xml"));
    const QString sigOut = out + QStringLiteral(".sig");
    // The signature file is committed first, then Update.xml. Each is replaced whole by QSaveFile,
    // but a failure on the second leaves the first already replaced.
    const std::pair<QString, QByteArray> files[] = {{sigOut, xmlSignature + '\n'}, {out, xml}};
    for (const auto &[path, bytes] : files) {
        QSaveFile f(path);
        // A write that returns -1 or a failed commit both abort; an uncommitted QSaveFile discards
        // its temporary file.
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) < 0 || !f.commit())
            return fail(QStringLiteral("cannot write %1: %2").arg(path, f.errorString()));
    }
    std::printf("%s\n%s\n", qPrintable(out), qPrintable(sigOut));
    return 0;
}

} // namespace

// Dispatches on the first argument, with an exact argument count for each command. manifest needs
// at least five: the command, key, folder, version and one entry.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    const QString command = args.value(0);
    if (command == QLatin1String("keygen") && args.size() == 2)
        return keygen(args.at(1));
    if (command == QLatin1String("public-key") && args.size() == 2)
        return publicKey(args.at(1));
    if (command == QLatin1String("sign") && args.size() == 3)
        return sign(args.at(1), args.at(2));
    if (command == QLatin1String("manifest") && args.size() >= 5)
        return manifest(args.mid(1));
    // No arguments or --help prints usage to stdout and exits 0. Any other call that matched no
    // command prints it to stderr and exits 2.
    std::fputs(kUsage, args.isEmpty() || command == QLatin1String("--help") ? stdout : stderr);
    return args.isEmpty() || command == QLatin1String("--help") ? 0 : 2;
}
