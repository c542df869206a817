#pragma once

#include <QDateTime>
#include <QStringList>

// The last good stock-code directory, kept in the store, so that the code box suggests at once
// and on a start without network.
struct StoredDirectory {
    QStringList lines; // "SH600000=浦发银行"
    QDateTime fetched; // invalid when nothing is stored
};

// What the store holds; empty without a store.
StoredDirectory LoadStoredDirectory();
// Puts lines in place of the stored directory, all or nothing. False without a store.
bool SaveStoredDirectory(const QStringList &lines, const QDateTime &fetched);
