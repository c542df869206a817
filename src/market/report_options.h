#pragma once

#include <QList>
#include <QPair>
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

// Whether the service's list of a category has been stored once (then the store's list is used).
// No store: false.
bool ReportOptionsFetched(int type);

// Stores the service's (name, code) entries of a category, all at once or not at all: an entry
// of the same name gets the code, a new one is added; the category's entries without a code (the
// seeded names the service does not know) go, those with a code stay; the category then counts as
// fetched. Values are bound, never spliced into the statement. False when nothing could be stored
// (no store, no entries).
bool StoreReportOptions(int type, const QList<QPair<QString, QString>> &entries);
