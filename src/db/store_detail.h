#pragma once

// Helpers shared by the store's connection and statement code; not part of its interface.
#include <sqlite3.h>

#include <QLoggingCategory>
#include <QString>
#include <QVariant>

#include <memory>

Q_DECLARE_LOGGING_CATEGORY(lcStore)

namespace store_detail
{

struct StmtDeleter {
    void operator()(sqlite3_stmt *s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtDeleter>;

inline QString lastError(sqlite3 *db)
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
}

// Reasons go inside a sentence that supplies its own full stop.
inline QString asClause(QString reason)
{
    reason = reason.simplified();
    while (reason.endsWith(QLatin1Char('.')) || reason.endsWith(QStringLiteral("。")))
        reason.chop(1);
    return reason;
}

bool execScript(sqlite3 *db, const char *sql, QString *error);
// The column's value as the data sets hold it.
QVariant ColumnValue(sqlite3_stmt *stmt, int i);

} // namespace store_detail
