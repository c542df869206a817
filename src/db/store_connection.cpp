#include "store.h"

#include "store_detail.h"
#include "store_migrations.h"
#include "store_sql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

using namespace store_detail;

// Opening the store, and building it on first start.

namespace
{

// Long enough to wait out another process's write, short enough not to freeze the window.
constexpr int kBusyTimeoutMs = 1000;

enum class KeyCheck { Ok, NotAStore, Busy, Failed };

// Opens path with the key and reads the schema, which is where SQLCipher finds out whether the key
// fits. *tables gets the number of schema objects. On anything but Ok, *db is left null.
KeyCheck openKeyed(const QString &path, const QByteArray &password, sqlite3 **db, int *tables,
                   QString *reason)
{
    *db = nullptr;
    sqlite3 *conn = nullptr;
    int rc = sqlite3_open_v2(QDir::toNativeSeparators(path).toUtf8().constData(), &conn,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_key(conn, password.constData(), static_cast<int>(password.size()));
    if (rc != SQLITE_OK) {
        *reason = lastError(conn);
        sqlite3_close(conn);
        return KeyCheck::Failed;
    }
    sqlite3_busy_timeout(conn, kBusyTimeoutMs);

    sqlite3_stmt *raw = nullptr;
    rc = sqlite3_prepare_v2(conn, "SELECT count(*) FROM sqlite_master", -1, &raw, nullptr);
    Stmt stmt(raw);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt.get());
        if (rc == SQLITE_ROW) {
            *tables = sqlite3_column_int(stmt.get(), 0);
            rc = SQLITE_OK;
        }
    }
    if (rc != SQLITE_OK) {
        *reason = lastError(conn);
        stmt.reset();
        sqlite3_close(conn);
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
    file.close();

    sqlite3 *db = nullptr;
    int tables = 0;
    if (openKeyed(temp, password, &db, &tables, reason) != KeyCheck::Ok) {
        removeWithJournal(temp);
        return false;
    }
    const QByteArray version = "PRAGMA user_version = " + QByteArray::number(store_sql::kSchemaVersion) + ";";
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
        if (QFileInfo::exists(path))
            return true;
        *reason = QStringLiteral("无法写入文件夹 %1").arg(QDir::toNativeSeparators(dir));
        return false;
    }
    return true;
}

} // namespace

TMyDm::TMyDm() = default;

TMyDm::~TMyDm()
{
    Disconnect();
    if (MyDm == this)
        MyDm = nullptr;
}

bool TMyDm::Open(const QString &path, const QByteArray &password, QString *error)
{
    std::lock_guard lock(m_lock);
    Disconnect();

    const QString name = QFileInfo(path).fileName();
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
    if (store_migrations::PrepareSchema(&db, path, password, &notice) == store_migrations::Outcome::Failed) {
        sqlite3_close(db);
        return fail(notice);
    }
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

bool StoreConnected()
{
    return MyDm && MyDm->IsConnected();
}

QString TMyDm::FilePath() const
{
    std::lock_guard lock(m_lock);
    return m_path;
}

void TMyDm::Disconnect()
{
    std::lock_guard lock(m_lock);
    m_qry.Close();
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    m_path.clear();
}
