#pragma once

#include <QString>

// Where the program's own read-only data files are. An installed copy (bin/tarsel beside
// share/tarsel/) reads them from share/tarsel; a build or portable folder from data/ beside the
// executable. exeFolder: the executable's folder; empty means the running program's.
QString ProgramDataDir(const QString &exeFolder = QString());

// True for a copy installed into a prefix (by a package or cmake --install): the package manager
// or the user's next install updates it, not the program itself.
bool IsInstalledCopy(const QString &exeFolder = QString());

// The bundled help page as a browser address (file://…/help.html in the data folder).
QString HelpPageAddress();
