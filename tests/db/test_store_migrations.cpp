// Stores made by the first released schema (recorded as version 1, or 0 before versioning) are
// upgraded without losing a row; a store from a newer program is opened read-only and left as it
// is; a step that fails leaves the file untouched and the program without a store.
#include "store.h"
#include "store_fixture.h"
#include "store_sql.h"

#include <sqlite3.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace store_fixture;

namespace
{

QByteArray fixtureText(const QString &name)
{
    QFile f(QStringLiteral(TARSEL_FIXTURES_DIR "/store/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool exec(sqlite3 *db, const QByteArray &sql)
{
    char *message = nullptr;
    const bool ok = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &message) == SQLITE_OK;
    if (!ok)
        qWarning("%s", message);
    sqlite3_free(message);
    return ok;
}

sqlite3 *openRaw(const QString &path, int flags)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr) != SQLITE_OK ||
        sqlite3_key(db, kPassword.constData(), int(kPassword.size())) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

// A row in every table, with what tends to get lost: quotes, NULLs, Chinese, reals, big numbers.
const char *const kUserRows = R"sql(
INSERT INTO ReportTitle([Name],[Class],Width) VALUES ('专家"甲"',-1,1),(NULL,20,333);
INSERT INTO Stock(Code,Url) VALUES ('0600000',NULL),('1000001','');
INSERT INTO StockAmount(Code,[Type],AddDate,[Count],Price,Charge) VALUES ('0600000',1,'2024-02-29',1500,10.255,0.3);
INSERT INTO Search(Title,Url,IsAdd) VALUES ('它''s','http://127.0.0.1/q?c=[%]',1);
INSERT INTO SysOption([Type],[Name],Code) VALUES (1,'某证券','12345');
INSERT INTO Eye([Type],[Index],[Value]) VALUES (1,7,3);
INSERT INTO Office([Name]) VALUES ('某某证券 上海 营业部');
INSERT INTO [Type]([Name],Url,ParentID,IsRss) VALUES ('我的订阅','http://127.0.0.1/rss.xml',0,1);
INSERT INTO Rss(TypeID,Title,Url,Dt,Author) VALUES (1,'标题, 带逗号','http://127.0.0.1/a','2024-01-02 03:04:05','作者');
INSERT INTO music(P,Cn,Fn) VALUES ('电台','频道一','fm1');
)sql";

// A store exactly as the released program made it, plus the user's rows, at the given version.
bool makeReleasedStore(const QString &path, int version, const QByteArray &extra = {})
{
    sqlite3 *db = openRaw(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (!db)
        return false;
    const QByteArray schema = fixtureText(QStringLiteral("schema_v1.sql"));
    const bool ok =
        !schema.isEmpty() && exec(db, "BEGIN;") && exec(db, schema) && exec(db, store_sql::kSeed) &&
        exec(db, kUserRows) && (extra.isEmpty() || exec(db, extra)) &&
        exec(db, "PRAGMA user_version = " + QByteArray::number(version) + ";") && exec(db, "COMMIT;");
    sqlite3_close(db);
    return ok;
}

// Every row of every table (or of the tables named), each value with its type, read without the
// program's own code.
QStringList dump(const QString &path, const QStringList &only = {})
{
    QStringList out;
    sqlite3 *db = openRaw(path, SQLITE_OPEN_READONLY);
    if (!db)
        return {QStringLiteral("cannot open")};
    QStringList tables;
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name", -1, &stmt,
                       nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW)
        tables << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    for (const QString &table : tables) {
        if (!only.isEmpty() && !only.contains(table))
            continue;
        const QByteArray sql = "SELECT * FROM [" + table.toUtf8() + "] ORDER BY rowid";
        sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            QStringList cells;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i)
                cells << QString::number(sqlite3_column_type(stmt, i)) + ":" +
                             QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, i)));
            out << table + "|" + cells.join('|');
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return out;
}

QStringList tableNames(const QString &path)
{
    QStringList names;
    sqlite3 *db = openRaw(path, SQLITE_OPEN_READONLY);
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%'",
                       -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW)
        names << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return names;
}

} // namespace

class TestStoreMigrations : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_path = m_dir.filePath(QString("User-%1.db").arg(++m_n));
    }
    void releasedStoreIsUpgraded_data();
    void releasedStoreIsUpgraded();
    void newerStoreIsReadOnlyAndUnchanged();
    void failedStepLeavesTheStoreAsItWas();

private:
    QTemporaryDir m_dir;
    QString m_path;
    int m_n = 0;
};

void TestStoreMigrations::releasedStoreIsUpgraded_data()
{
    QTest::addColumn<int>("version");
    QTest::newRow("version 1") << 1;
    QTest::newRow("before versioning (0)") << 0;
}

void TestStoreMigrations::releasedStoreIsUpgraded()
{
    QFETCH(int, version);
    QVERIFY(makeReleasedStore(m_path, version));
    const QStringList tablesBefore = tableNames(m_path);
    const QStringList before = dump(m_path, tablesBefore);
    QVERIFY(before.size() > 100); // the seed rows and the user's rows

    {
        TMyDm dm;
        QString error;
        QVERIFY2(dm.Open(m_path, kPassword, &error), qPrintable(error));
        QCOMPARE(error, QString());
        QCOMPARE(dm.GetFieldValue("PRAGMA user_version"), QString::number(store_sql::kSchemaVersion));
        QVERIFY(dm.ExecuteSql("INSERT INTO PriceAlert (Code, Kind, [Value]) VALUES (?,?,?)",
                              {"0600000", 1, 10.5}));
        QCOMPARE(dm.GetFieldValue("SELECT Armed FROM PriceAlert"), QString("1"));
        QVERIFY(dm.ExecuteSql("DELETE FROM PriceAlert"));
    }
    // Every row of every earlier table is still there, unchanged.
    QCOMPARE(dump(m_path, tablesBefore), before);
    QVERIFY(tableNames(m_path).contains("PriceAlert"));

    // The upgraded store is current: opening it again changes nothing.
    const QByteArray bytes = fileBytes(m_path);
    {
        TMyDm dm;
        QVERIFY(dm.Open(m_path, kPassword));
    }
    QCOMPARE(fileBytes(m_path), bytes);
}

void TestStoreMigrations::newerStoreIsReadOnlyAndUnchanged()
{
    QVERIFY(makeReleasedStore(m_path, 0, "CREATE TABLE Later (X); CREATE TABLE PriceAlert (Y);"));
    {
        sqlite3 *db = openRaw(m_path, SQLITE_OPEN_READWRITE);
        QVERIFY(exec(db, "PRAGMA user_version = " + QByteArray::number(store_sql::kSchemaVersion + 1) + ";"));
        sqlite3_close(db);
    }
    const QByteArray bytes = fileBytes(m_path);
    {
        TMyDm dm;
        QString notice;
        QVERIFY(dm.Open(m_path, kPassword, &notice));
        QVERIFY2(notice.contains("只读"), qPrintable(notice));
        const UseAsMyDm use(&dm);
        QCOMPARE(count(dm, "SELECT count(*) FROM Stock WHERE Code='0600000'"), 1); // reads work
        QVERIFY(!dm.ExecuteSql("INSERT INTO Stock (Code) VALUES ('0600004')"));
        QVERIFY(!SaveSetting(7, 20));
    }
    QCOMPARE(fileBytes(m_path), bytes);
}

void TestStoreMigrations::failedStepLeavesTheStoreAsItWas()
{
    // Something already holds the new table's name, so the step cannot create it.
    QVERIFY(makeReleasedStore(m_path, 1, "CREATE VIEW PriceAlert AS SELECT 1 AS X;"));
    const QByteArray bytes = fileBytes(m_path);
    TMyDm dm;
    QString error;
    QVERIFY(!dm.Open(m_path, kPassword, &error));
    QVERIFY2(error.contains("无法升级"), qPrintable(error));
    QVERIFY(!dm.IsConnected());
    // As without a store: reads find nothing, writes store nothing.
    const UseAsMyDm use(&dm);
    QCOMPARE(ReadSetting(20), 1);
    QVERIFY(!dm.ExecuteSql("DELETE FROM Stock"));
    QCOMPARE(fileBytes(m_path), bytes);
}

QTEST_GUILESS_MAIN(TestStoreMigrations)
#include "test_store_migrations.moc"
