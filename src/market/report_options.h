#pragma once

#include <QList>
#include <QString>

// The report categories of SysOption: research institutions (1), industries (2) and other
// report types (3), each a name shown in its drop-down list and the service's code.
struct ReportOption {
    int type = 0;
    QString name;
};

// Every category, ordered by name, read on the user-interface thread (errors reach the caller).
// No store: no categories.
QList<ReportOption> ReadReportOptions();

// The service's code of the category; empty when it has none, is unknown, or there is no store.
QString ReportOptionCode(int type, const QString &name);
