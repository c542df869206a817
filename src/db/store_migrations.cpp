/*
 * Brings an open store to this program's schema. PrepareSchema reads the recorded version; an
 * older store is upgraded by migrate, which applies the pending kSteps inside one IMMEDIATE
 * transaction, and a newer store's connection is replaced by a read-only one with the same key.
 * Each step's SQL and its user_version update share a savepoint, so any failure rolls everything
 * back and the file keeps its old version.
 */
#include "store_migrations.h"

#include "store_sql.h"

#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcStore)

namespace store_migrations
{
namespace
{

// The step that brings a store from version - 1 to version. Each sql must match schema.sql, which
// builds new stores directly at the latest version.
struct Step {
    int version;
    const char *sql;
};

// Entries must stay in ascending version order, one per version from 1, because migrate applies
// them in array order. A store at 0 gets step 1 (nothing to run), then step 2, and ends at
// user_version 2.
const Step kSteps[] = {
    // Version 1 is the first schema; stores from before versioning (0) already hold it.
    {1, ""},
    {2, "CREATE TABLE PriceAlert ("
        "    ID      INTEGER PRIMARY KEY AUTOINCREMENT,"
        "    Code    TEXT NOT NULL,"
        "    Kind    INTEGER NOT NULL,"
        "    [Value] REAL NOT NULL,"
        "    Armed   INTEGER NOT NULL DEFAULT 1"
        ");"},
};
// Adding a version without a step, or raising kSchemaVersion alone, fails to compile.
static_assert(sizeof(kSteps) / sizeof(kSteps[0]) == store_sql::kSchemaVersion,
              "one migration step per schema version");

bool exec(sqlite3 *db, const QByteArray &sql, QString *error)
{
    char *message = nullptr;
    // The message from sqlite3_exec is preferred; the connection's last error is used when none
    // was allocated.
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    if (error)
        *error = message ? QString::fromUtf8(message) : QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_free(message);
    return false;
}

bool migrate(sqlite3 *db, QString *error)
{
    // IMMEDIATE: another copy of the program opening the store at the same time waits here, then
    // finds the store already upgraded.
    if (!exec(db, "BEGIN IMMEDIATE;", error))
        return false;
    // The version is read again after the lock is taken, because another process may have upgraded
    // the file since PrepareSchema read it.
    const int from = StoreVersion(db);
    for (const Step &step : kSteps) {
        // Example: from version 1 with kSchemaVersion 2, step 1 is skipped and only step 2 runs.
        if (step.version <= from || step.version > store_sql::kSchemaVersion)
            continue;
        const QByteArray version = QByteArray::number(step.version);
        const bool done = exec(db, "SAVEPOINT step;", error) && exec(db, step.sql, error) &&
                          exec(db, "PRAGMA user_version = " + version + ";", error) &&
                          exec(db, "RELEASE step;", error);
        // exec has already set *error, and it is prefixed with the step's version. The ROLLBACK
        // also undoes earlier steps, since RELEASE only merged them into the outer transaction.
        if (!done) {
            *error = QStringLiteral("升级到第 %1 版时出错：%2").arg(step.version).arg(*error);
            exec(db, "ROLLBACK;", nullptr);
            return false;
        }
        qCInfo(lcStore).noquote() << "store upgraded to version" << step.version;
    }
    // ROLLBACK ends whatever transaction a failed COMMIT left open.
    if (exec(db, "COMMIT;", error))
        return true;
    exec(db, "ROLLBACK;", nullptr);
    return false;
}

sqlite3 *openReadOnly(const QString &path, const QByteArray &password)
{
    sqlite3 *db = nullptr;
    int rc = sqlite3_open_v2(QDir::toNativeSeparators(path).toUtf8().constData(), &db,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_key(db, password.constData(), static_cast<int>(password.size()));
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 1000);
    return db;
}

} // namespace

int StoreVersion(sqlite3 *db)
{
    sqlite3_stmt *stmt = nullptr;
    int version = -1;
    if (sqlite3_prepare_v2(db, "PRAGMA user_version;", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        version = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    return version;
}

Outcome PrepareSchema(sqlite3 **db, const QString &path, const QByteArray &password, QString *notice)
{
    const QString name = QFileInfo(path).fileName();
    const int version = StoreVersion(*db);
    if (version < 0) {
        *notice = QStringLiteral("数据库 %1 无法打开：读不出它的版本。").arg(name);
        return Outcome::Failed;
    }
    // The file is closed before it is reopened, so if the read-only open fails, *db is null and
    // the result is Failed.
    if (version > store_sql::kSchemaVersion) {
        // Written by a newer program: this one must not change it, nor write rows it does not know.
        sqlite3_close(*db);
        *db = openReadOnly(path, password);
        if (!*db) {
            *notice = QStringLiteral("数据库 %1 来自更新版本的 Tarsel，无法以只读方式打开。").arg(name);
            return Outcome::Failed;
        }
        *notice = QStringLiteral("数据库 %1 来自更新版本的 Tarsel（第 %2 版），本程序以只读方式打开它，"
                                 "所做的修改不会保存。请升级 Tarsel。")
                      .arg(name)
                      .arg(version);
        return Outcome::ReadOnly;
    }
    if (version == store_sql::kSchemaVersion)
        return Outcome::Current;
    QString error;
    if (migrate(*db, &error))
        return Outcome::Current;
    *notice = QStringLiteral("数据库 %1 无法升级，保持原样未作改动：%2。").arg(name, error);
    return Outcome::Failed;
}

} // namespace store_migrations
