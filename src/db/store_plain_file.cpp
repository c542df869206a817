/*
 * Runs one statement on another program's SQLite file, opened read-only without a key, and copies
 * every row through ColumnValue. Any failure gives nullopt, with the reason trimmed by asClause.
 */
#include "store.h"

#include "store_detail.h"

#include <QDir>

using namespace store_detail;

// Another program's plain SQLite file, read but never written.

std::optional<QList<QVariantList>> QueryPlainFile(const QString &path, const QString &sql, QString *error)
{
    const auto fail = [&](const QString &why) -> std::optional<QList<QVariantList>> {
        if (error)
            *error = asClause(why);
        return std::nullopt;
    };
    sqlite3 *raw = nullptr;
    const int rc = sqlite3_open_v2(QDir::toNativeSeparators(path).toUtf8().constData(), &raw,
                                   SQLITE_OPEN_READONLY, nullptr);
    // Closes the handle on every return, including after a failed open, which can still return a
    // connection that carries the error message.
    const std::unique_ptr<sqlite3, int (*)(sqlite3 *)> db(raw, sqlite3_close);
    if (rc != SQLITE_OK)
        return fail(lastError(raw));
    sqlite3_busy_timeout(raw, 200);

    const QByteArray text = sql.toUtf8();
    sqlite3_stmt *s = nullptr;
    // Only the first statement in the text is compiled. Text with only whitespace or comments
    // prepares without error but gives a null statement.
    if (sqlite3_prepare_v2(raw, text.constData(), int(text.size()), &s, nullptr) != SQLITE_OK)
        return fail(lastError(raw));
    const Stmt stmt(s);
    if (!stmt)
        return fail(QStringLiteral("语句是空的"));
    QList<QVariantList> rows;
    const int columns = sqlite3_column_count(s);
    int step;
    while ((step = sqlite3_step(s)) == SQLITE_ROW) {
        QVariantList row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i)
            row << ColumnValue(s, i);
        rows.append(std::move(row));
    }
    if (step != SQLITE_DONE)
        return fail(lastError(raw));
    return rows;
}
