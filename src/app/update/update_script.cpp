/*
 * Produces and launches the shell script that installs an update after the program has ended.
 * CompleteUpdateScript emits its lines in phases: wait for the old process, stage copies under the
 * new suffix, rename each copy over its target after keeping the old file aside, roll back on
 * failure, clean up, and exec the program. WriteUpdateScript stores the text and StartUpdateScript
 * runs it detached through /bin/sh, so the script must be written before it is started.
 */
#include "update_script.h"

#include <QFile>
#include <QProcess>
#include <QSaveFile>

QString ShellQuote(const QString &text)
{
    QString quoted = text;
    // Inside single quotes only the quote itself is special, so each ' closes the word, adds an
    // escaped quote and opens the word again: it's becomes 'it'\''s'.
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString UpdateScriptPath(const QString &programPath)
{
    return programPath + QStringLiteral(".sh");
}

QString CompleteUpdateScript(const QList<UpdateFileCopy> &files, const QString &programPath,
                             qint64 programPid, const QString &downloadFolder, const QString &scriptPath)
{
    QStringList lines;
    lines << QStringLiteral("#!/bin/sh")
          << QStringLiteral(
                 "# Installs a downloaded Tarsel update once the program has ended, then starts it.")
          << QStringLiteral(
                 "# Nothing is replaced unless every new file could be copied beside its target; on any")
          << QStringLiteral("# failure the old files and the download stay and the old program starts.");
    // Wait until the old program is gone ("kill -0 0" would ask about the whole process group).
    if (programPid > 0) {
        // The loop polls once a second and stops after kUpdateScriptWaitSeconds passes, so a
        // program that never ends delays the install by about that long instead of blocking it.
        lines << QStringLiteral("waited=0")
              << QStringLiteral("while kill -0 %1 2>/dev/null && [ \"$waited\" -lt %2 ]; do")
                     .arg(programPid)
                     .arg(kUpdateScriptWaitSeconds)
              << QStringLiteral("  sleep 1; waited=$((waited + 1))") << QStringLiteral("done");
    }
    const QString newSuffix = QString::fromLatin1(kUpdateNewSuffix);
    // keep_old first tries a hard link, which leaves the target in place for mv to replace, and
    // falls back to a copy; a target that does not exist yet needs nothing kept. put_back restores
    // the kept file, or removes the target when none was kept.
    const QString oldSuffix = QString::fromLatin1(kUpdateOldSuffix);
    // -T everywhere: a folder standing where a file goes is a failure, never a place to copy into.
    lines << QStringLiteral("ok=1") << QStringLiteral("installed=0") << QStringLiteral("keep_old() {")
          << QStringLiteral("  [ -e \"$1\" ] || return 0")
          << QStringLiteral("  rm -f -- \"$1%1\" || return 1").arg(oldSuffix)
          << QStringLiteral("  ln -T -- \"$1\" \"$1%1\" 2>/dev/null || cp -pT -- \"$1\" \"$1%1\"")
                 .arg(oldSuffix)
          << QStringLiteral("}") << QStringLiteral("put_back() {")
          << QStringLiteral("  if [ -e \"$1%1\" ]; then mv -fT -- \"$1%1\" \"$1\"; else rm -f -- \"$1\"; fi")
                 .arg(oldSuffix)
          << QStringLiteral("}");
    // Stage: each new file beside its target, so that the rename below stays on one file system.
    for (const UpdateFileCopy &f : files) {
        // Each copy runs only while ok is 1, so the first failed copy skips the remaining copies
        // and every install line.
        lines << QStringLiteral("[ \"$ok\" = 1 ] && { cp -T -- %1 %2 || ok=0; }")
                     .arg(ShellQuote(f.source), ShellQuote(f.target + newSuffix));
    }
    // Install: keep the old file aside, then rename the new one over it; count what was replaced.
    for (int i = 0; i < files.size(); ++i) {
        const UpdateFileCopy &f = files.at(i);
        // installed holds the 1-based index of the last target replaced; the lines run in order
        // and stop at the first failure. With three files, a failure on the third leaves
        // installed=2.
        lines << QStringLiteral(
                     "[ \"$ok\" = 1 ] && { keep_old %1 && mv -fT -- %2 %1 && installed=%3 || ok=0; }")
                     .arg(ShellQuote(f.target), ShellQuote(f.target + newSuffix))
                     .arg(i + 1);
    }
    // A failure after some renames puts their old files back.
    lines << QStringLiteral("if [ \"$ok\" != 1 ]; then");
    // In that example put_back runs for targets 1 and 2, while the test 2 -ge 3 skips the third.
    for (int i = 0; i < files.size(); ++i)
        lines << QStringLiteral("  [ \"$installed\" -ge %1 ] && put_back %2")
                     .arg(i + 1)
                     .arg(ShellQuote(files.at(i).target));
    lines << QStringLiteral("fi");
    // The staged and kept files are removed whatever the outcome.
    for (const UpdateFileCopy &f : files)
        lines << QStringLiteral("rm -f -- %1 %2")
                     .arg(ShellQuote(f.target + newSuffix), ShellQuote(f.target + oldSuffix));
    // After a failure the download folder is left in place; the script deletes itself before exec
    // replaces the shell with the program, old or new.
    lines << QStringLiteral("[ \"$ok\" = 1 ] && rm -rf -- ") + ShellQuote(downloadFolder)
          << QStringLiteral("rm -f -- ") + ShellQuote(scriptPath)
          << QStringLiteral("exec ") + ShellQuote(programPath);
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

bool WriteUpdateScript(const QString &scriptPath, const QString &text)
{
    QSaveFile file(scriptPath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // No execute bit is needed because StartUpdateScript passes the script to /bin/sh as an
    // argument.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(text.toUtf8()) < 0)
        return false;
    return file.commit();
}

bool StartUpdateScript(const QString &scriptPath, const QString &workingFolder)
{
    QProcess process;
    process.setProgram(QStringLiteral("/bin/sh"));
    process.setArguments({scriptPath});
    process.setWorkingDirectory(workingFolder);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // Detached, the script outlives this process, which it has to do so it can wait for the
    // program to end.
    return process.startDetached();
}
