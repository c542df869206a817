#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <vector>

struct sqlite3;

// Raised by GetDs, GetFieldValue and TDataSet field access. what() is the message in UTF-8.
class StoreError : public std::runtime_error
{
public:
    explicit StoreError(const QString &message, const QString &sql = QString());
    QString message() const { return m_message; }
    // The statement that failed, for logs and crash reports; never shown to the user.
    QString sql() const { return m_sql; }

private:
    QString m_message;
    QString m_sql;
};

// A materialised result: every row is read when the statement runs, then walked with Eof/Next.
// A closed data set has no rows and is at its end.
// NULL reads as an invalid QVariant (toString() gives ""), integers as qlonglong, reals as double,
// text as QString, blobs as QByteArray.
class TDataSet
{
public:
    TDataSet() = default;

    bool IsOpen() const { return m_open; }
    bool Eof() const { return m_pos >= static_cast<int>(m_rows.size()); }
    void Next();
    void First() { m_pos = 0; }
    int RecordCount() const { return static_cast<int>(m_rows.size()); }
    int FieldCount() const { return m_names.size(); }
    QStringList FieldNames() const { return m_names; }

    // Field of the current row. Names match case-insensitively; an unknown name, an index out of
    // range or a read past the last row raises StoreError.
    QVariant FieldByName(const QString &name) const;
    QVariant Field(int index) const;

    void Close();

    // Why the statement of a GetQuery result failed; empty when it ran.
    QString Error() const { return m_error; }

private:
    friend class TMyDm;

    QStringList m_names;
    std::vector<QVariantList> m_rows;
    int m_pos = 0;
    bool m_open = false;
    QString m_error;
};

// The data module: one encrypted store file, one connection shared by every thread.
// Every operation holds the connection's lock while it prepares, binds, steps and copies the rows,
// so worker threads may call GetQuery and ExecuteSql while the UI thread works.
// Values are always bound to '?' placeholders, never formatted into the statement text, and their
// number must match the placeholders. A statement text holds exactly one statement; anything after
// it is refused, and so are BEGIN, COMMIT, ROLLBACK and savepoints: use Transaction().
class TMyDm
{
public:
    TMyDm();
    ~TMyDm();
    TMyDm(const TMyDm &) = delete;
    TMyDm &operator=(const TMyDm &) = delete;

    // Opens the store at path with the key. A missing file is created with every table and the
    // seed rows, readable by the owner only; an older store is upgraded (store_migrations.h).
    // On failure returns false, leaves the module disconnected and sets *error to one sentence
    // for the standard error report. A store from a newer program is opened read-only: true, with
    // *error saying so.
    bool Open(const QString &path, const QByteArray &password, QString *error = nullptr);
    bool IsConnected() const;
    void Disconnect();
    QString FilePath() const;

    // Runs a row-returning statement on the shared query adoQry (UI thread), replacing whatever it
    // held. Raises StoreError on failure, leaving adoQry closed. Without a store (not connected) it
    // raises nothing and adoQry is closed and empty: no store reads as no rows.
    TDataSet &GetDs(const QString &sql, const QVariantList &params = {});
    // First field of the first row as text, "" when there is no row or it is NULL, or no store.
    // Leaves adoQry closed. Raises StoreError.
    QString GetFieldValue(const QString &sql, const QVariantList &params = {});
    // A result of its own, for any thread. A failing statement yields a closed, empty result.
    std::unique_ptr<TDataSet> GetQuery(const QString &sql, const QVariantList &params = {});
    // Runs a statement that returns no rows, from any thread. A failing statement changes nothing
    // and returns false; callers may ignore it. *rowsChanged gets the rows inserted, updated or
    // deleted.
    bool ExecuteSql(const QString &sql, const QVariantList &params = {}, int *rowsChanged = nullptr);

    // Runs body as one transaction: committed when it returns true, rolled back when it returns
    // false or throws (the exception goes on). Other threads wait until it ends. Nests.
    // Without a store, body is not run and the result is false. The lock is held throughout, so
    // body must not wait for another thread that uses the store.
    bool Transaction(const std::function<bool()> &body);

    TDataSet &adoQry() { return m_qry; }

private:
    struct Outcome {
        bool ok = false;
        bool disconnected = false;
        QString error;
        int changes = 0;
    };
    // Runs one statement under the lock; *rows gets the result only when it succeeds.
    Outcome run(const QString &sql, const QVariantList &params, TDataSet *rows);

    mutable std::recursive_mutex m_lock;
    sqlite3 *m_db = nullptr;
    QString m_path;
    int m_txDepth = 0; // Transaction() calls in progress (only ever on the thread holding m_lock)
    TDataSet m_qry;
};

// The process-wide data module; null before start-up has made it.
extern TMyDm *MyDm;

// Whether there is a store to read and write; the program runs on without one.
bool StoreConnected();

// The rows of one statement on another program's plain SQLite file, opened read-only; nothing,
// and *error set to the reason, when it cannot be read.
std::optional<QList<QVariantList>> QueryPlainFile(const QString &path, const QString &sql,
                                                  QString *error = nullptr);

// Numbered settings kept as ReportTitle rows (see setting_class.h for the numbers).
// The Width of the class's first row; 1 when the class has no row, its Width is not a number, or
// there is no store (the program runs on without one).
int ReadSetting(int cls);
// The Name of the class's first row (the quote-site addresses); "" when missing.
QString ReadSettingName(int cls);
// Stores value in the first row of the class, inserting (Class,Width) when there is none.
// Returns false when nothing could be stored.
bool SaveSetting(int value, int cls);
// Stores value only where the class already has rows; a missing row stays missing.
// Returns true when a row was updated.
bool UpdateSetting(int value, int cls);
