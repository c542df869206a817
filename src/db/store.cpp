#include "store.h"

#include "store_detail.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <algorithm>
#include <cctype>

Q_LOGGING_CATEGORY(lcStore, "tarsel.db")

using namespace store_detail;

TMyDm *MyDm = nullptr;

bool store_detail::execScript(sqlite3 *db, const char *sql, QString *error)
{
    char *message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    if (error)
        *error = message ? QString::fromUtf8(message) : lastError(db);
    sqlite3_free(message);
    return false;
}

QVariant store_detail::ColumnValue(sqlite3_stmt *stmt, int i)
{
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

namespace
{

// Skips blanks, semicolons and comments.
const char *skipTrivia(const char *p, const char *end)
{
    while (p < end) {
        const char c = *p;
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == ';') {
            ++p;
        } else if (c == '-' && p + 1 < end && p[1] == '-') {
            while (p < end && *p != '\n')
                ++p;
        } else if (c == '/' && p + 1 < end && p[1] == '*') {
            p += 2;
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
    while (p < end && std::isalpha(static_cast<unsigned char>(*p)))
        ++p;
    const QByteArray keyword = QByteArray(word, p - word).toUpper();
    return keyword == "BEGIN" || keyword == "COMMIT" || keyword == "END" || keyword == "ROLLBACK" ||
           keyword == "SAVEPOINT" || keyword == "RELEASE";
}

int bindText(sqlite3_stmt *stmt, int index, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return sqlite3_bind_text(stmt, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

int bindValue(sqlite3_stmt *stmt, int index, const QVariant &v)
{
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
        return sqlite3_bind_int64(stmt, index, v.toLongLong());
    case QMetaType::ULongLong:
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
        if (!v.canConvert<QString>())
            return SQLITE_MISMATCH;
        return bindText(stmt, index, v.toString());
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------

StoreError::StoreError(const QString &message, const QString &sql)
    : std::runtime_error(message.toStdString()), m_message(message), m_sql(sql)
{
}

void TDataSet::Next()
{
    if (!Eof())
        ++m_pos;
}

QVariant TDataSet::FieldByName(const QString &name) const
{
    for (int i = 0; i < m_names.size(); ++i) {
        if (m_names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return Field(i);
    }
    throw StoreError(QStringLiteral("数据集里没有字段 %1。").arg(name));
}

QVariant TDataSet::Field(int index) const
{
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

TMyDm::Outcome TMyDm::run(const QString &sql, const QVariantList &params, TDataSet *rows)
{
    Outcome out;
    std::lock_guard lock(m_lock);
    if (!m_db) {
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
    if (tail && skipTrivia(tail, end) != end) {
        out.error = QStringLiteral("一次只能执行一条语句");
        return out;
    }

    const int expected = sqlite3_bind_parameter_count(stmt.get());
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
        if (!rows)
            continue;
        QVariantList row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i)
            row << ColumnValue(stmt.get(), i);
        result.m_rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) {
        out.error = lastError(m_db);
        return out;
    }
    out.changes = sqlite3_stmt_readonly(stmt.get()) ? 0 : sqlite3_changes(m_db);
    stmt.reset();

    out.ok = true;
    if (rows) {
        result.m_open = true;
        *rows = std::move(result);
    }
    return out;
}

TDataSet &TMyDm::GetDs(const QString &sql, const QVariantList &params)
{
    std::lock_guard lock(m_lock);
    m_qry.Close();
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
    GetDs(sql, params);
    QString value;
    if (!m_qry.Eof() && m_qry.FieldCount() > 0)
        value = m_qry.Field(0).toString();
    m_qry.Close();
    return value;
}

std::unique_ptr<TDataSet> TMyDm::GetQuery(const QString &sql, const QVariantList &params)
{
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
    const bool outermost = m_txDepth == 0;
    // IMMEDIATE takes the write lock up front (waiting out other processes) so that the commit
    // cannot fail on a lock that a reader upgraded too late.
    QString error;
    if (!execScript(m_db, outermost ? "BEGIN IMMEDIATE;" : "SAVEPOINT nested;", &error)) {
        qCWarning(lcStore).noquote() << "transaction not started:" << error;
        return false;
    }
    const auto undo = [&] {
        if (m_db)
            execScript(m_db, outermost ? "ROLLBACK;" : "ROLLBACK TO nested; RELEASE nested;", nullptr);
    };

    ++m_txDepth;
    bool keep = false;
    try {
        keep = body();
    } catch (...) {
        --m_txDepth;
        undo();
        throw;
    }
    --m_txDepth;

    if (keep && m_db && execScript(m_db, outermost ? "COMMIT;" : "RELEASE nested;", &error))
        return true;
    if (keep)
        qCWarning(lcStore).noquote() << "transaction not committed:" << error;
    undo();
    return false;
}
