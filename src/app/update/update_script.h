#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The install script: a shell script beside the program that waits until the program has ended,
// replaces its files with the downloaded ones all or none, removes the download folder and itself,
// and starts the program again. Every path in it is single-quoted, so no value can become a command.

// The text as one single-quoted shell word (a ' inside becomes '\'').
QString ShellQuote(const QString &text);

// The program's path followed by ".sh".
QString UpdateScriptPath(const QString &programPath);

// One file the script installs: the new file in the download folder and the file it replaces.
// Both paths are absolute.
struct UpdateFileCopy {
    QString source;
    QString target;
};

// Suffixes of the files the script keeps beside a target while it works: the new file copied
// under a temporary name, and the old file kept until every new one is in place.
inline constexpr char kUpdateNewSuffix[] = ".tarsel-new";
inline constexpr char kUpdateOldSuffix[] = ".tarsel-old";

// Seconds the script waits for the program to end; after that it goes on rather than waiting for
// ever in the background.
constexpr int kUpdateScriptWaitSeconds = 120;

// The whole script: wait for programPid to end; copy every new file beside its target under a
// temporary name; only when all copies succeeded, rename each over its target (the old one kept
// aside until all are in place); then remove downloadFolder. On any failure the renamed files are
// put back, the old files and the download stay, and nothing else changes. Either way the script
// removes the files it kept aside and itself (scriptPath), then starts programPath in its place.
QString CompleteUpdateScript(const QList<UpdateFileCopy> &files, const QString &programPath,
                             qint64 programPid, const QString &downloadFolder, const QString &scriptPath);

// Writes the script (UTF-8, LF line ends, owner-only), replacing any earlier one.
bool WriteUpdateScript(const QString &scriptPath, const QString &text);

// Starts "/bin/sh <scriptPath>" as a detached process in workingFolder with no terminal streams;
// true when it started. The program does not wait for it.
bool StartUpdateScript(const QString &scriptPath, const QString &workingFolder);
