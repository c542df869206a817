#pragma once

#include <QString>

// Writes a report with a backtrace into folder when the process crashes (SIGSEGV, SIGBUS, SIGILL,
// SIGFPE, SIGABRT), then lets the crash take its course.
void InstallCrashHandler(const QString &folder);

// A report written by a crash since the last start, now marked as announced; empty when none.
QString TakeUnannouncedCrashReport(const QString &folder);
