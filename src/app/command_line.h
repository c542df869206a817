#pragma once

#include <QString>
#include <QStringList>

// What the command line asks for. Read before the application exists, so that --version and
// --help answer without a display and without waking a running copy.
struct CommandLineRequest {
    enum class Action { Run, PrintAndExit };
    Action action = Action::Run;
    QString output;         // printed on standard output (success) or standard error (failure)
    int exitCode = 0;       // for PrintAndExit
    bool demo = false;      // --demo: recorded replies from inside the program, a fresh folder
    QString screenshotsDir; // --screenshots DIR: the demo, a picture of each tab into DIR, then exit
};

// The version line: program, version, build and the Qt it runs on.
QString VersionText();

// arguments: the whole command line, program name first. Qt's own options (-platform, -style …)
// are left for the application to take.
CommandLineRequest ReadCommandLine(const QStringList &arguments);
