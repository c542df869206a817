#include "update_script.h"

#include <QFile>
#include <QProcess>
#include <QSaveFile>

QString ShellQuote(const QString &text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString UpdateScriptPath(const QString &programPath)
{
    return programPath + QStringLiteral(".sh");
}

QStringList UpdateScriptFileLines(const QString &source, const QString &target)
{
    const QString t = ShellQuote(target);
    return {
        QStringLiteral("  rm -f -- ") + t,
        QStringLiteral("  if [ -e ") + t + QStringLiteral(" ]; then sleep 1; continue; fi"),
        QStringLiteral("  cp -- ") + ShellQuote(source) + QLatin1Char(' ') + t,
    };
}

QString CompleteUpdateScript(const QStringList &fileLines, const QString &programPath, qint64 programPid,
                             const QString &downloadFolder, const QString &scriptPath)
{
    QStringList lines;
    lines << QStringLiteral("#!/bin/sh")
          << QStringLiteral(
                 "# Installs a downloaded Tarsel update once the program has ended, then starts it.");
    // Wait until the old program is gone ("kill -0 0" would ask about the whole process group).
    if (programPid > 0) {
        lines << QStringLiteral("waited=0")
              << QStringLiteral("while kill -0 %1 2>/dev/null && [ \"$waited\" -lt %2 ]; do")
                     .arg(programPid)
                     .arg(kUpdateScriptWaitSeconds)
              << QStringLiteral("  sleep 1; waited=$((waited + 1))") << QStringLiteral("done");
    }
    // Each round deletes and copies every file; a file still there starts the round over.
    lines << QStringLiteral("round=0")
          << QStringLiteral("while [ \"$round\" -lt %1 ]; do").arg(kUpdateScriptRounds)
          << QStringLiteral("  round=$((round + 1))");
    lines << fileLines;
    lines << QStringLiteral("  break") << QStringLiteral("done")
          << QStringLiteral("rm -rf -- ") + ShellQuote(downloadFolder)
          << QStringLiteral("rm -f -- ") + ShellQuote(scriptPath)
          << QStringLiteral("exec ") + ShellQuote(programPath);
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

bool WriteUpdateScript(const QString &scriptPath, const QString &text)
{
    QSaveFile file(scriptPath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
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
    return process.startDetached();
}
