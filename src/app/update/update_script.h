#pragma once

#include <QString>
#include <QStringList>

// The install script: a POSIX shell script beside the program that waits until the program has
// ended, replaces its files with the downloaded ones, removes the download folder and itself, and
// starts the program again. Every path in it is single-quoted, so no value can become a command.

// The text as one single-quoted shell word (a ' inside becomes '\'').
QString ShellQuote(const QString &text);

// The program's path followed by ".sh".
QString UpdateScriptPath(const QString &programPath);

// The three lines that install one file: delete the installed file, start over while it is still
// there, copy the new file into place. Both paths are absolute.
QStringList UpdateScriptFileLines(const QString &source, const QString &target);

// Seconds the script waits for the program to end, and how many rounds it tries to replace files
// that cannot be deleted; after either it goes on rather than running for ever in the background.
constexpr int kUpdateScriptWaitSeconds = 120;
constexpr int kUpdateScriptRounds = 60;

// The whole script around the collected file lines: wait for programPid to end, the file lines in a
// loop that starts over while a file is still there, remove downloadFolder and scriptPath, then
// start programPath in place of the script.
QString CompleteUpdateScript(const QStringList &fileLines, const QString &programPath, qint64 programPid,
                             const QString &downloadFolder, const QString &scriptPath);

// Writes the script (UTF-8, LF line ends, owner-only), replacing any earlier one.
bool WriteUpdateScript(const QString &scriptPath, const QString &text);

// Starts "/bin/sh <scriptPath>" as a detached process in workingFolder with no terminal streams;
// true when it started. The program does not wait for it.
bool StartUpdateScript(const QString &scriptPath, const QString &workingFolder);
