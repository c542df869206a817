/*
 * Finds the program's read-only data folder: share/tarsel beside a bin folder when one exists,
 * otherwise data/ beside the executable.
 */
#include "program_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace
{

QString FolderOrRunning(const QString &exeFolder)
{
    return exeFolder.isEmpty() ? QCoreApplication::applicationDirPath() : exeFolder;
}

QString InstalledDataDir(const QString &exeFolder)
{
    const QDir exe(FolderOrRunning(exeFolder));
    // Only an executable in a folder named bin can be an installed copy; anything else reads from
    // data/.
    if (exe.dirName() != QLatin1String("bin"))
        return {};
    const QString shared = QDir::cleanPath(exe.absoluteFilePath(QStringLiteral("../share/tarsel")));
    // A bin folder without share/tarsel beside it counts as a build or portable copy.
    return QFileInfo(shared).isDir() ? shared : QString();
}

} // namespace

QString ProgramDataDir(const QString &exeFolder)
{
    const QString installed = InstalledDataDir(exeFolder);
    if (!installed.isEmpty())
        return installed;
    return QDir::cleanPath(FolderOrRunning(exeFolder) + QStringLiteral("/data"));
}

bool IsInstalledCopy(const QString &exeFolder)
{
    return !InstalledDataDir(exeFolder).isEmpty();
}

QString HelpPageAddress()
{
    return QUrl::fromLocalFile(ProgramDataDir() + QStringLiteral("/help.html")).toString();
}
