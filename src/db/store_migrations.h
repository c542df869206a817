#pragma once

#include <QByteArray>
#include <QString>

struct sqlite3;

// Brings an existing store to the schema of this program, one step per version.
namespace store_migrations
{

enum class Outcome {
    Current,  // already at this program's version (or brought there)
    ReadOnly, // made by a newer program: *db now is a read-only connection, *notice says so
    Failed,   // a step failed and was rolled back: the file is as it was, *notice says why
};

// The version a store records; stores from before versioning record 0 and hold the first schema.
int StoreVersion(sqlite3 *db);

// Runs every step from the store's version up to store_sql::kSchemaVersion in one transaction, each
// step in a savepoint of its own that also records its version, so that the file is either fully
// upgraded or left as it was. A store newer than the program is never written: *db is closed and
// opened again read-only with the same key.
Outcome PrepareSchema(sqlite3 **db, const QString &path, const QByteArray &password, QString *notice);

} // namespace store_migrations
