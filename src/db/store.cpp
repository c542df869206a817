/*
 * Keeps one SQLCipher connection in TMyDm. Open creates the store if it is missing, opens it with
 * the key, checks that it is one of this program's stores, prepares its schema and keeps the
 * handle. Every statement then passes through run, which holds m_lock, rejects transaction control
 * and multiple statements, binds the parameters and copies the result rows into a TDataSet. GetDs
 * fills the shared m_qry and throws on failure, GetQuery returns a separate dataset that carries
 * any error, ExecuteSql returns success and the number of changed rows, and Transaction nests by
 * savepoints. The setting helpers read and write ReportTitle rows through the global MyDm and do
 * nothing while it is null.
 */
#include "store.h"

#include "store_migrations.h"
#include "store_sql.h"

#include <sqlite3.h>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QTime>

#include <algorithm>
#include <cctype>

Q_LOGGING_CATEGORY(lcStore, "tarsel.db")

TMyDm *MyDm = nullptr;

namespace
{

// Long enough to wait out another process's write, short enough not to freeze the window.
constexpr int kBusyTimeoutMs = 1000;

struct StmtDeleter {
    // sqlite3_finalize does nothing on null, so an empty Stmt can be destroyed at any point.
    void operator()(sqlite3_stmt *s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtDeleter>;

QString lastError(sqlite3 *db)
{
    // sqlite3_open_v2 leaves the handle null only when it could not allocate one, hence the fixed
    // text.
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
}

// Reasons go inside a sentence that supplies its own full stop.
QString asClause(QString reason)
{
    // Example: " disk I/O error. " becomes "disk I/O error", which the caller puts in front of its
    // own "。".
    reason = reason.simplified();
    while (reason.endsWith(QLatin1Char('.')) || reason.endsWith(QStringLiteral("。")))
        reason.chop(1);
    return reason;
}

// Skips blanks, semicolons and comments.
const char *skipTrivia(const char *p, const char *end)
{
    while (p < end) {
        const char c = *p;
        // Semicolons count as trivia, so empty statements between real ones are skipped too.
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == ';') {
            ++p;
        } else if (c == '-' && p + 1 < end && p[1] == '-') {
            while (p < end && *p != '\n')
                ++p;
        } else if (c == '/' && p + 1 < end && p[1] == '*') {
            p += 2;
            // An unterminated block comment runs to end, and min keeps p from passing it.
            while (p + 1 < end && !(p[0] == '*' && p[1] == '/'))
                ++p;
            p = std::min(p + 2, end);
        } else {
            break;
        }
    }
    return p;
}

// Other threads share the connection, so a transaction begun or ended by a bare statement would
// take their statements with it. Transactions go through TMyDm::Transaction, which holds the lock.
bool controlsTransaction(const char *p, const char *end)
{
    p = skipTrivia(p, end);
    const char *word = p;
    // Only the leading letters form the keyword. Example: "  -- note\n begin;" gives "BEGIN" and
    // is refused, but "BEGINX" is not matched.
    while (p < end && std::isalpha(static_cast<unsigned char>(*p)))
        ++p;
    const QByteArray keyword = QByteArray(word, p - word).toUpper();
    return keyword == "BEGIN" || keyword == "COMMIT" || keyword == "END" || keyword == "ROLLBACK" ||
           keyword == "SAVEPOINT" || keyword == "RELEASE";
}

int bindText(sqlite3_stmt *stmt, int index, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is destroyed when
    // this returns.
    return sqlite3_bind_text(stmt, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

int bindValue(sqlite3_stmt *stmt, int index, const QVariant &v)
{
    // Both an invalid QVariant and a null one of any type are stored as NULL.
    if (!v.isValid() || v.isNull())
        return sqlite3_bind_null(stmt, index);
    switch (v.typeId()) {
    case QMetaType::Bool:
        return sqlite3_bind_int(stmt, index, v.toBool() ? 1 : 0);
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
        // Every integer type except ULongLong is widened through toLongLong.
        return sqlite3_bind_int64(stmt, index, v.toLongLong());
    case QMetaType::ULongLong:
        // Values above the signed 64-bit range are stored as the same 64 bits read as signed, so
        // they come back negative.
        return sqlite3_bind_int64(stmt, index, static_cast<sqlite3_int64>(v.toULongLong()));
    case QMetaType::Float:
    case QMetaType::Double:
        return sqlite3_bind_double(stmt, index, v.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray bytes = v.toByteArray();
        return sqlite3_bind_blob(stmt, index, bytes.constData(), static_cast<int>(bytes.size()),
                                 SQLITE_TRANSIENT);
    }
    // Dates are stored as text in the one format every reader expects.
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        return d.isValid() ? bindText(stmt, index, d.toString(QStringLiteral("yyyy-MM-dd")))
                           : sqlite3_bind_null(stmt, index);
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        return dt.isValid() ? bindText(stmt, index, dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")))
                            : sqlite3_bind_null(stmt, index);
    }
    case QMetaType::QTime: {
        const QTime t = v.toTime();
        return t.isValid() ? bindText(stmt, index, t.toString(QStringLiteral("hh:mm:ss")))
                           : sqlite3_bind_null(stmt, index);
    }
    default:
        // Any other type is stored as its string form; SQLITE_MISMATCH makes run report the
        // parameter as unbindable.
        if (!v.canConvert<QString>())
            return SQLITE_MISMATCH;
        return bindText(stmt, index, v.toString());
    }
}

QVariant columnValue(sqlite3_stmt *stmt, int i)
{
    // Values come back by storage class, not by the type that was bound: integers as qlonglong,
    // dates as text, NULL as an invalid QVariant.
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, i));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, i)),
                                          sqlite3_column_bytes(stmt, i)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, i)),
                                   sqlite3_column_bytes(stmt, i)));
    default:
        return QVariant();
    }
}

bool execScript(sqlite3 *db, const char *sql, QString *error)
{
    char *message = nullptr;
    // sqlite3_exec runs every statement in sql in turn and stops at the first one that fails.
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    if (error)
        *error = message ? QString::fromUtf8(message) : lastError(db);
    // sqlite3_free accepts null, so this also runs when no message was set.
    sqlite3_free(message);
    return false;
}

enum class KeyCheck { Ok, NotAStore, Busy, Failed };

// Opens path with the key and reads the schema, which is where SQLCipher finds out whether the key
// fits. *tables gets the number of schema objects. On anything but Ok, *db is left null.
KeyCheck openKeyed(const QString &path, const QByteArray &password, sqlite3 **db, int *tables,
                   QString *reason)
{
    *db = nullptr;
    sqlite3 *conn = nullptr;
    // FULLMUTEX puts the connection in serialized mode, so SQLite itself serializes calls made on
    // it from several threads.
    int rc = sqlite3_open_v2(QDir::toNativeSeparators(path).toUtf8().constData(), &conn,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_key(conn, password.constData(), static_cast<int>(password.size()));
    if (rc != SQLITE_OK) {
        *reason = lastError(conn);
        sqlite3_close(conn);
        return KeyCheck::Failed;
    }
    // The timeout applies to every later statement on this connection, Open's schema check
    // included.
    sqlite3_busy_timeout(conn, kBusyTimeoutMs);

    sqlite3_stmt *raw = nullptr;
    // Reading sqlite_master forces the first page to be decrypted, so a wrong key shows up here as
    // SQLITE_NOTADB, not at sqlite3_key.
    rc = sqlite3_prepare_v2(conn, "SELECT count(*) FROM sqlite_master", -1, &raw, nullptr);
    Stmt stmt(raw);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt.get());
        // count(*) always yields one row, so SQLITE_ROW is the only success.
        if (rc == SQLITE_ROW) {
            *tables = sqlite3_column_int(stmt.get(), 0);
            rc = SQLITE_OK;
        }
    }
    if (rc != SQLITE_OK) {
        *reason = lastError(conn);
        stmt.reset();
        sqlite3_close(conn);
        // Masking to the low byte maps extended result codes such as SQLITE_BUSY_SNAPSHOT onto
        // their primary code.
        switch (rc & 0xff) {
        case SQLITE_NOTADB:
            return KeyCheck::NotAStore;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return KeyCheck::Busy;
        default:
            return KeyCheck::Failed;
        }
    }
    *db = conn;
    return KeyCheck::Ok;
}

void removeWithJournal(const QString &path)
{
    QFile::remove(path);
    // "-journal" is the name of SQLite's rollback journal for the file.
    QFile::remove(path + QStringLiteral("-journal"));
}

// Builds a new store beside path under a temporary name and moves it into place only when it is
// complete, so an interrupted first start never leaves a half-made store behind. Returns true also
// when another process created path first.
bool createStore(const QString &path, const QByteArray &password, QString *reason)
{
    const QFileInfo target(path);
    const QString dir = target.absolutePath();
    if (!QFileInfo(dir).isDir()) {
        *reason = QStringLiteral("文件夹 %1 不存在").arg(QDir::toNativeSeparators(dir));
        return false;
    }

    // Owner-only from the first byte; SQLite gives its journal the same mode.
    QFile file;
    // NewOnly fails when the name already exists, so a clash with a leftover or concurrent
    // temporary file just draws another random suffix, for at most 8 tries. The leading dot hides
    // the file on Unix-like systems.
    for (int attempt = 0; attempt < 8 && !file.isOpen(); ++attempt) {
        file.setFileName(dir + QStringLiteral("/.") + target.fileName() + QStringLiteral(".new-") +
                         QString::number(QRandomGenerator::global()->generate64(), 16));
        file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    if (!file.isOpen()) {
        *reason = file.errorString();
        return false;
    }
    const QString temp = file.fileName();
    // The file is left empty; SQLite treats an empty file as a new database and writes the
    // encrypted pages into it.
    file.close();

    sqlite3 *db = nullptr;
    int tables = 0;
    if (openKeyed(temp, password, &db, &tables, reason) != KeyCheck::Ok) {
        removeWithJournal(temp);
        return false;
    }
    // kSchemaVersion is written to the header's user_version inside the same transaction as the
    // schema.
    const QByteArray version = "PRAGMA user_version = " + QByteArray::number(store_sql::kSchemaVersion) + ";";
    // The && chain stops at the first failing script, whose message is the one left in reason.
    const bool built = execScript(db, "BEGIN IMMEDIATE;", reason) &&
                       execScript(db, store_sql::kSchema, reason) &&
                       execScript(db, store_sql::kSeed, reason) &&
                       execScript(db, version.constData(), reason) && execScript(db, "COMMIT;", reason);
    if (!built)
        execScript(db, "ROLLBACK;", nullptr);
    sqlite3_close(db);
    if (!built) {
        removeWithJournal(temp);
        return false;
    }

    // QFile::rename never replaces an existing file.
    if (!QFile::rename(temp, path)) {
        removeWithJournal(temp);
        // A failed rename with path present means another process finished first, and its store is
        // used.
        if (QFileInfo::exists(path))
            return true;
        *reason = QStringLiteral("无法写入文件夹 %1").arg(QDir::toNativeSeparators(dir));
        return false;
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------

StoreError::StoreError(const QString &message, const QString &sql)
    : std::runtime_error(message.toStdString()), m_message(message), m_sql(sql)
{
}

void TDataSet::Next()
{
    // Next stops at Eof, so calling it too often does no harm.
    if (!Eof())
        ++m_pos;
}

QVariant TDataSet::FieldByName(const QString &name) const
{
    for (int i = 0; i < m_names.size(); ++i) {
        // Names match without regard to case, and the first match wins when two columns share a
        // name.
        if (m_names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return Field(i);
    }
    throw StoreError(QStringLiteral("数据集里没有字段 %1。").arg(name));
}

QVariant TDataSet::Field(int index) const
{
    // Both out-of-range indexes and reading past the last row throw instead of returning an empty
    // value.
    if (index < 0 || index >= m_names.size())
        throw StoreError(QStringLiteral("数据集里没有第 %1 个字段。").arg(index));
    if (Eof())
        throw StoreError(QStringLiteral("数据集已经没有当前记录。"));
    return m_rows[static_cast<size_t>(m_pos)].at(index);
}

void TDataSet::Close()
{
    *this = TDataSet();
}

// ---------------------------------------------------------------------------------------------

TMyDm::TMyDm() = default;

TMyDm::~TMyDm()
{
    Disconnect();
    // The global is cleared only when it points at this instance, so destroying a second instance
    // leaves MyDm in place.
    if (MyDm == this)
        MyDm = nullptr;
}

bool TMyDm::Open(const QString &path, const QByteArray &password, QString *error)
{
    // m_lock is held across the whole open, so no statement can run on a half-opened connection;
    // Disconnect, run and GetDs take it again on this same thread.
    std::lock_guard lock(m_lock);
    Disconnect();

    const QString name = QFileInfo(path).fileName();
    // Each failure is logged once and copied into *error when one is given, so callers only need
    // to show it.
    const auto fail = [&](const QString &sentence) {
        qCWarning(lcStore).noquote() << sentence;
        if (error)
            *error = sentence;
        return false;
    };

    // SQLCipher treats an empty key as "no encryption"; a store is never written in the clear.
    if (password.isEmpty())
        return fail(QStringLiteral("数据库 %1 无法打开：没有设置数据库密码。").arg(name));

    QString reason;
    // A store is created only when the file is missing; an existing file is never rebuilt, even if
    // it can't be opened.
    if (!QFileInfo::exists(path) && !createStore(path, password, &reason))
        return fail(QStringLiteral("数据库 %1 无法创建：%2。").arg(name, asClause(reason)));

    sqlite3 *db = nullptr;
    int tables = 0;
    switch (openKeyed(path, password, &db, &tables, &reason)) {
    case KeyCheck::Ok:
        break;
    case KeyCheck::NotAStore:
        return fail(QStringLiteral("数据库 %1 无法打开：密码错误或文件不是 Tarsel 的数据库。").arg(name));
    case KeyCheck::Busy:
        return fail(QStringLiteral("数据库 %1 无法打开：文件正被其他程序独占使用。").arg(name));
    case KeyCheck::Failed:
        return fail(QStringLiteral("数据库 %1 无法打开：%2。").arg(name, asClause(reason)));
    }
    // Every store this program makes has tables; an empty file is someone else's.
    if (tables == 0) {
        sqlite3_close(db);
        return fail(QStringLiteral("数据库 %1 无法打开：密码错误或文件不是 Tarsel 的数据库。").arg(name));
    }
    // An older store is upgraded here, before anything reads it; a newer one comes back read-only.
    QString notice;
    // PrepareSchema receives &db and may replace the handle, so the handle closed or kept
    // afterwards is whatever it leaves there.
    if (store_migrations::PrepareSchema(&db, path, password, &notice) == store_migrations::Outcome::Failed) {
        sqlite3_close(db);
        return fail(notice);
    }
    // A notice also reaches *error when Open succeeds, so callers can get a true result together
    // with a non-empty message.
    if (!notice.isEmpty()) {
        qCWarning(lcStore).noquote() << notice;
        if (error)
            *error = notice;
    }
    m_db = db;
    m_path = path;
    return true;
}

bool TMyDm::IsConnected() const
{
    std::lock_guard lock(m_lock);
    return m_db != nullptr;
}

QString TMyDm::FilePath() const
{
    std::lock_guard lock(m_lock);
    return m_path;
}

void TMyDm::Disconnect()
{
    std::lock_guard lock(m_lock);
    // The shared dataset is emptied first so it never shows rows from a closed store.
    m_qry.Close();
    if (m_db) {
        // sqlite3_close_v2 defers the actual close until any statement still open is finalized,
        // instead of failing.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    m_path.clear();
}

TMyDm::Outcome TMyDm::run(const QString &sql, const QVariantList &params, TDataSet *rows)
{
    Outcome out;
    std::lock_guard lock(m_lock);
    if (!m_db) {
        // The disconnected flag lets callers stay silent, since a missing store was already
        // reported at start-up.
        out.disconnected = true;
        out.error = QStringLiteral("数据库没有打开");
        return out;
    }

    const QByteArray text = sql.toUtf8();
    sqlite3_stmt *raw = nullptr;
    const char *tail = nullptr;
    if (sqlite3_prepare_v2(m_db, text.constData(), static_cast<int>(text.size()), &raw, &tail) != SQLITE_OK) {
        out.error = lastError(m_db);
        return out;
    }
    Stmt stmt(raw);
    // Text holding only blanks or comments prepares without error but yields no statement.
    if (!stmt) {
        out.error = QStringLiteral("语句是空的");
        return out;
    }
    if (controlsTransaction(text.constData(), text.constData() + text.size())) {
        out.error = QStringLiteral("事务只能通过 Transaction 进行");
        return out;
    }
    // A second statement in the text would otherwise be dropped without a word.
    const char *end = text.constData() + text.size();
    // Example: "SELECT 1; -- x" passes because the rest is trivia, while "SELECT 1; SELECT 2" is
    // refused.
    if (tail && skipTrivia(tail, end) != end) {
        out.error = QStringLiteral("一次只能执行一条语句");
        return out;
    }

    const int expected = sqlite3_bind_parameter_count(stmt.get());
    // The parameter count must match exactly, so an extra value is an error, not ignored.
    if (expected != params.size()) {
        out.error = QStringLiteral("语句需要 %1 个参数，给了 %2 个").arg(expected).arg(params.size());
        return out;
    }
    for (int i = 0; i < expected; ++i) {
        if (bindValue(stmt.get(), i + 1, params.at(i)) != SQLITE_OK) {
            out.error = QStringLiteral("第 %1 个参数无法绑定").arg(i + 1);
            return out;
        }
    }

    TDataSet result;
    const int columns = sqlite3_column_count(stmt.get());
    if (rows) {
        for (int i = 0; i < columns; ++i)
            result.m_names << QString::fromUtf8(sqlite3_column_name(stmt.get(), i));
    }
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        // Without a dataset the rows are still stepped through, so the statement runs to
        // completion.
        if (!rows)
            continue;
        QVariantList row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i)
            row << columnValue(stmt.get(), i);
        result.m_rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) {
        out.error = lastError(m_db);
        return out;
    }
    // A read-only statement reports 0 because sqlite3_changes still holds the count of the
    // connection's last write.
    out.changes = sqlite3_stmt_readonly(stmt.get()) ? 0 : sqlite3_changes(m_db);
    stmt.reset();

    out.ok = true;
    // The dataset is filled only on success; on failure *rows keeps whatever it held before.
    if (rows) {
        result.m_open = true;
        *rows = std::move(result);
    }
    return out;
}

TDataSet &TMyDm::GetDs(const QString &sql, const QVariantList &params)
{
    std::lock_guard lock(m_lock);
    // m_qry is emptied first so a disconnected store returns an empty dataset.
    m_qry.Close();
    // The returned reference is to the shared m_qry and stays valid only until the next GetDs or
    // GetFieldValue on any thread replaces it.
    const Outcome out = run(sql, params, &m_qry);
    // Without a store the program runs on and every reader finds nothing; start-up has already
    // said once why the store is missing.
    if (!out.ok && !out.disconnected)
        throw StoreError(QStringLiteral("数据库操作失败：%1。").arg(asClause(out.error)), sql);
    return m_qry;
}

QString TMyDm::GetFieldValue(const QString &sql, const QVariantList &params)
{
    std::lock_guard lock(m_lock);
    // m_lock stays held from this query to the Close, so no other thread's GetDs can replace m_qry
    // in between; a failing query throws from here.
    GetDs(sql, params);
    QString value;
    // No row or no column gives an empty string, the same as a NULL first field.
    if (!m_qry.Eof() && m_qry.FieldCount() > 0)
        value = m_qry.Field(0).toString();
    m_qry.Close();
    return value;
}

std::unique_ptr<TDataSet> TMyDm::GetQuery(const QString &sql, const QVariantList &params)
{
    // Each call gets its own dataset, so the caller can keep it while other queries run; failures
    // return it empty with m_error set instead of throwing.
    auto result = std::make_unique<TDataSet>();
    const Outcome out = run(sql, params, result.get());
    if (!out.ok) {
        result->m_error = out.error;
        if (!out.disconnected)
            qCWarning(lcStore).noquote() << "query failed:" << out.error << "|" << sql;
    }
    return result;
}

bool TMyDm::ExecuteSql(const QString &sql, const QVariantList &params, int *rowsChanged)
{
    // Without a dataset run collects no rows, so this suits writes; the result reports only
    // success or failure.
    const Outcome out = run(sql, params, nullptr);
    if (rowsChanged)
        *rowsChanged = out.changes;
    if (!out.ok && !out.disconnected)
        qCWarning(lcStore).noquote() << "statement failed:" << out.error << "|" << sql;
    return out.ok;
}

bool TMyDm::Transaction(const std::function<bool()> &body)
{
    std::lock_guard lock(m_lock);
    if (!m_db)
        return false;
    // The outermost level opens a real transaction and every nested level a savepoint of the same
    // name, which SQLite resolves to the innermost one.
    const bool outermost = m_txDepth == 0;
    // IMMEDIATE takes the write lock up front (waiting out other processes) so that the commit
    // cannot fail on a lock that a reader upgraded too late.
    QString error;
    if (!execScript(m_db, outermost ? "BEGIN IMMEDIATE;" : "SAVEPOINT nested;", &error)) {
        qCWarning(lcStore).noquote() << "transaction not started:" << error;
        return false;
    }
    // m_db is checked because body may have disconnected the store.
    const auto undo = [&] {
        if (m_db)
            execScript(m_db, outermost ? "ROLLBACK;" : "ROLLBACK TO nested; RELEASE nested;", nullptr);
    };

    ++m_txDepth;
    bool keep = false;
    // When body throws, the depth is restored and its level undone before the exception is passed
    // on, so an outer Transaction sees a consistent depth.
    try {
        keep = body();
    } catch (...) {
        --m_txDepth;
        undo();
        throw;
    }
    --m_txDepth;

    // A commit or release that fails is undone like a body that returned false.
    if (keep && m_db && execScript(m_db, outermost ? "COMMIT;" : "RELEASE nested;", &error))
        return true;
    if (keep)
        qCWarning(lcStore).noquote() << "transaction not committed:" << error;
    undo();
    return false;
}

// ---------------------------------------------------------------------------------------------

int ReadSetting(int cls)
{
    // 1 stands for a missing store, a missing row or a Width that is not a number.
    if (!MyDm)
        return 1;
    // The oldest row of the class is read, the same row SaveSetting updates.
    const auto row = MyDm->GetQuery(QStringLiteral("SELECT Width,Class FROM ReportTitle WHERE Class=? "
                                                   "ORDER BY rowid LIMIT 1"),
                                    {cls});
    if (row->Eof())
        return 1;
    bool ok = false;
    const int value = row->Field(0).toInt(&ok);
    // A NULL Width converts with ok false, so it also reads as 1.
    return ok ? value : 1;
}

QString ReadSettingName(int cls)
{
    if (!MyDm)
        return {};
    const auto row = MyDm->GetQuery(
        QStringLiteral("SELECT [Name] FROM ReportTitle WHERE Class=? ORDER BY rowid LIMIT 1"), {cls});
    // No store or no row gives an empty string.
    return row->Eof() ? QString() : row->Field(0).toString();
}

bool SaveSetting(int value, int cls)
{
    TMyDm *dm = MyDm;
    if (!dm)
        return false;
    // The update and the fallback insert run in one transaction, so two callers can't both find no
    // row and both insert. Example: SaveSetting(1, 37) on a store without a class-37 row updates
    // nothing and then inserts the row (Class 37, Width 1).
    return dm->Transaction([&] {
        int updated = 0;
        if (!dm->ExecuteSql(
                QStringLiteral("UPDATE ReportTitle SET Width=? WHERE rowid="
                               "(SELECT rowid FROM ReportTitle WHERE Class=? ORDER BY rowid LIMIT 1)"),
                {value, cls}, &updated))
            return false;
        // The insert runs only when the update changed no row.
        return updated > 0 ||
               dm->ExecuteSql(QStringLiteral("INSERT INTO ReportTitle(Class,Width) VALUES (?,?)"),
                              {cls, value});
    });
}

bool UpdateSetting(int value, int cls)
{
    if (!MyDm)
        return false;
    int updated = 0;
    // Unlike SaveSetting this changes every row of the class and never creates one; it returns
    // false when no row exists.
    return MyDm->ExecuteSql(QStringLiteral("UPDATE ReportTitle SET Width=? WHERE Class=?"), {value, cls},
                            &updated) &&
           updated > 0;
}
