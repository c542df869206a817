/*
 * Exercises TMyDm, which opens a password-protected SQLite store, creates and seeds it when the
 * file is absent, and runs parameterised statements and queries. It also covers the setting
 * helpers ReadSetting, ReadSettingName, SaveSetting and UpdateSetting, which work through the
 * global MyDm pointer that UseAsMyDm sets. initTestCase creates one seeded store as a template;
 * init gives every test a fresh temporary folder, and openFresh copies the template there instead
 * of creating again. Tests check the schema and seed rows, that reopening leaves the file byte for
 * byte the same, that failed opens touch nothing and turn every call into an empty result, how
 * values bind, and how Transaction commits or rolls back.
 */
#include "setting_class.h"
#include "store.h"
#include "store_fixture.h"

#include <sqlite3.h>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace store_fixture;

// What a data set holds, one "a|b|c" text per row, so that whole tables compare in one go.
static QStringList rowsOf(TDataSet &ds)
{
    QStringList rows;
    // Rewinds with First before walking, so the cursor's earlier position does not matter. Each
    // field goes through toString, so NULL shows as empty: Name NULL, Class 37, Width 0 gives
    // "|37|0".
    for (ds.First(); !ds.Eof(); ds.Next()) {
        QStringList fields;
        for (int i = 0; i < ds.FieldCount(); ++i)
            fields << ds.Field(i).toString();
        rows << fields.join(QLatin1Char('|'));
    }
    return rows;
}

class TestStore : public QObject
{
    Q_OBJECT

private:
    // The template folder lives for the whole run; m_dir is recreated by init and deleted by
    // cleanup, taking each test's store with it.
    QTemporaryDir m_templateDir;
    QString m_template;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;

    // A store as the first start leaves it, without paying for a second creation.
    void openFresh(TMyDm &dm)
    {
        // QFile::copy fails if the target exists, so openFresh can run once per test, and only
        // before anything writes m_path.
        QVERIFY(QFile::copy(m_template, m_path));
        QString error;
        QVERIFY2(dm.Open(m_path, kPassword, &error), qPrintable(error));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_templateDir.isValid());
        m_template = m_templateDir.filePath(QStringLiteral("User.db"));
        TMyDm dm;
        QString error;
        // The template comes from the same first-start path that firstStartCreatesOwnerOnlyStore
        // checks, and dm closes at the end of this scope before any copy is taken.
        QVERIFY2(dm.Open(m_template, kPassword, &error), qPrintable(error));
    }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_path = m_dir->filePath(QStringLiteral("User.db"));
    }

    void cleanup() { m_dir.reset(); }

    void firstStartCreatesOwnerOnlyStore()
    {
        TMyDm dm;
        QString error;
        QVERIFY2(dm.Open(m_path, kPassword, &error), qPrintable(error));
        // A successful Open leaves the error text empty, not merely returns true.
        QVERIFY(error.isEmpty());
        QVERIFY(dm.IsConnected());

        // Built under a temporary name and moved into place: nothing else is left beside it.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("User.db")});
#ifdef Q_OS_UNIX
        struct stat st {
        };
        QCOMPARE(::stat(QFile::encodeName(m_path).constData(), &st), 0);
        // The mask drops the file-type bits; only owner read and write may remain.
        QCOMPARE(st.st_mode & 0777, mode_t(0600));
#endif

        // Names starting with sqlite_ are SQLite's own tables and are left out.
        const QStringList tables = rowsOf(dm.GetDs(
            QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' "
                           "ORDER BY name")));
        QCOMPARE(tables, (QStringList{"Eye", "Office", "PriceAlert", "ReportTitle", "Rss", "Search", "Stock",
                                      "StockAmount", "SysOption", "Type", "music"}));
        // Indexes that SQLite makes for constraints have NULL sql, so only explicitly created
        // indexes are listed.
        const QStringList indexes = rowsOf(dm.GetDs(QStringLiteral(
            "SELECT tbl_name || '.' || name FROM sqlite_master WHERE type='index' AND sql IS NOT NULL "
            "ORDER BY 1")));
        QCOMPARE(indexes, (QStringList{"ReportTitle.ReportTitle_Class", "Rss.Rss_Dt", "Rss.Rss_TypeID"}));
        // GetFieldValue returns text, hence the schema version is compared as "2".
        QCOMPARE(dm.GetFieldValue(QStringLiteral("PRAGMA user_version")), QStringLiteral("2"));
    }

    void seedSettings_data()
    {
        // Each row names one setting class together with its seeded numeric value and, for the
        // quote sites, its seeded text.
        QTest::addColumn<int>("cls");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("name");
        QTest::newRow("left pane width") << int(SettingClass::LeftPaneWidth) << 235 << QString();
        QTest::newRow("tray icon") << int(SettingClass::TrayIconShown) << 1 << QString();
        QTest::newRow("skin saturation") << int(SettingClass::SkinSaturation) << 0 << QString();
        QTest::newRow("skin hue") << int(SettingClass::SkinHueOffset) << 0 << QString();
        QTest::newRow("quote site dzh")
            << int(SettingClass::QuoteSiteDzh) << 0 << QStringLiteral("http://www.gw.com.cn/");
        QTest::newRow("quote site ths")
            << int(SettingClass::QuoteSiteThs) << 0 << QStringLiteral("http://www.10jqka.com.cn/");
        QTest::newRow("tv top") << int(SettingClass::TvTop) << 100 << QString();
        QTest::newRow("tv left") << int(SettingClass::TvLeft) << 100 << QString();
        QTest::newRow("tv height") << int(SettingClass::TvHeight) << 300 << QString();
        QTest::newRow("tv width") << int(SettingClass::TvWidth) << 400 << QString();
        QTest::newRow("popups") << int(SettingClass::PopupsEnabled) << 1 << QString();
        QTest::newRow("message shrink") << int(SettingClass::MessageAutoShrink) << 0 << QString();
        QTest::newRow("message not on top") << int(SettingClass::MessageNotOnTop) << 0 << QString();
        QTest::newRow("message alpha") << int(SettingClass::MessageAlpha) << 255 << QString();
        QTest::newRow("hot key ALT+N") << int(SettingClass::HotKey) << 0x804E << QString();
        QTest::newRow("message top") << int(SettingClass::MessageTop) << 600 << QString();
        QTest::newRow("message left") << int(SettingClass::MessageLeft) << 1000 << QString();
        QTest::newRow("message height") << int(SettingClass::MessageHeight) << 150 << QString();
        QTest::newRow("message width") << int(SettingClass::MessageWidth) << 300 << QString();
    }

    void seedSettings()
    {
        QFETCH(int, cls);
        QFETCH(int, width);
        QFETCH(QString, name);
        TMyDm dm;
        openFresh(dm);
        // The setting helpers read through MyDm, so it must point at dm; the previous pointer
        // comes back at scope end.
        const UseAsMyDm use(&dm);
        // Exactly one seeded row per class, so ReadSetting has no choice to make.
        QCOMPARE(count(dm, QStringLiteral("SELECT count(*) FROM ReportTitle WHERE Class=?"), {cls}), 1);
        QCOMPARE(ReadSetting(cls), width);
        QCOMPARE(ReadSettingName(cls), name);
    }

    void seedTables_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("rows");
        // ReportTitle classes 0 to 3 hold report list layouts and 6 to 16 market-data layouts; the
        // 39 other rows are settings and pool columns.
        QTest::newRow("settings and the stock pools' rows are the only ReportTitle rows besides lists")
            << "SELECT count(*) FROM ReportTitle WHERE [Class] NOT BETWEEN 0 AND 3 AND [Class] NOT BETWEEN 6 AND 16"
            << QStringList{"39"};
        // Class 12 is absent from the seed, so the list skips from 11 to 13.
        QTest::newRow("market-data list layouts, every kind")
            << "SELECT DISTINCT [Class] FROM ReportTitle WHERE [Class] BETWEEN 6 AND 16 ORDER BY [Class]"
            << QStringList{"6", "7", "8", "9", "10", "11", "13", "14", "15", "16"};
        // Both comparisons return booleans, which come back as 1|1.
        QTest::newRow("brokerage branches, each named once")
            << "SELECT count(*) >= 50, count(*) = count(DISTINCT [Name]) FROM Office" << QStringList{"1|1"};
        QTest::newRow("report list layouts and categories")
            << "SELECT 'layout ' || [Class], count(*) FROM ReportTitle WHERE [Class] BETWEEN 0 AND 3 "
               "GROUP BY [Class] UNION ALL SELECT 'option ' || [Type], count(*) FROM SysOption GROUP BY [Type]"
            << QStringList{"layout 0|6", "layout 1|12", "layout 2|10", "layout 3|10",
                           "option 1|16", "option 2|28", "option 3|2"};
        // sum(Width = 0) counts zero-width columns: each pool class has exactly one.
        QTest::newRow("pool list columns and pool types")
            << "SELECT [Class], count(*), sum(Width = 0) FROM ReportTitle WHERE [Class] IN (17, 18) "
               "GROUP BY [Class] ORDER BY [Class]"
            << QStringList{"17|12|1", "18|8|1"};
        QTest::newRow("built-in watch list, in order")
            << "SELECT Code, Url FROM Stock ORDER BY rowid"
            << QStringList{"美原油|http://finance.sina.com.cn/futures/quotes/CL.shtml",
                           "美黄金|http://finance.sina.com.cn/futures/quotes/GC.shtml",
                           "伦铜|http://finance.sina.com.cn/futures/quotes/CAD.shtml",
                           "0000001|http://finance.sina.com.cn/realstock/company/sh000001/nc.shtml",
                           "1399001|http://finance.sina.com.cn/realstock/company/sz399001/nc.shtml",
                           "1399006|http://finance.sina.com.cn/realstock/company/sz399006/nc.shtml"};
        QTest::newRow("search engines, in order")
            << "SELECT ID, Title, Url, IsAdd FROM Search ORDER BY rowid"
            << QStringList{"1|雪球|http://xueqiu.com/S/[%]|1",
                           "2|东方财富|http://quote.eastmoney.com/[%].html|1",
                           "3|同花顺|http://stockpage.10jqka.com.cn/[%]/|0",
                           "4|和讯|http://stockdata.stock.hexun.com/[%].shtml|0",
                           "5|金融界|http://stock.jrj.com.cn/share,[%].shtml|0",
                           "6|百度|http://www.baidu.com/s?wd=[%]|0"};
        QTest::newRow("screen choices") << "SELECT [Type], [Index], [Value] FROM Eye ORDER BY rowid"
                                        << QStringList{"1|1|0", "1|2|0", "1|3|0", "1|4|0",  "1|5|0", "1|6|0",
                                                       "1|7|0", "1|8|0", "1|9|0", "1|10|0", "2|1|1"};
        QTest::newRow("feed tree: two folders of feeds")
            << "SELECT ID, [Name], ParentID, IsRss FROM [Type] ORDER BY ID"
            << QStringList{"1|财经要闻|0|0", "2|华尔街见闻|1|1", "3|财新网|1|1", "4|界面财经|1|1",
                           "5|商业观察|0|0", "6|虎嗅网|5|1", "7|36氪|5|1"};
        // The three sums add to 0 only if all three tables are empty.
        QTest::newRow("delivered-only tables start empty")
            << "SELECT "
               "(SELECT count(*) FROM music) + (SELECT count(*) FROM Rss) + (SELECT count(*) FROM StockAmount)"
            << QStringList{"0"};
    }

    void seedTables()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, rows);
        TMyDm dm;
        openFresh(dm);
        QCOMPARE(rowsOf(dm.GetDs(sql)), rows);
    }

    // The first block changes a setting and deletes seeded rows; a reseeding Open would bring them
    // back or reset the width.
    void reopenNeverReseedsOrAlters()
    {
        {
            TMyDm dm;
            openFresh(dm);
            const UseAsMyDm use(&dm);
            QVERIFY(SaveSetting(500, SettingClass::LeftPaneWidth));
            QVERIFY(
                dm.ExecuteSql(QStringLiteral("DELETE FROM Stock WHERE Code=?"), {QStringLiteral("伦铜")}));
            QVERIFY(dm.ExecuteSql(QStringLiteral("DELETE FROM Search")));
        }
        // Snapshot taken after the first module is destroyed, so all it wrote is already in the
        // file.
        const QByteArray before = fileBytes(m_path);
        {
            TMyDm dm;
            QString error;
            QVERIFY2(dm.Open(m_path, kPassword, &error), qPrintable(error));
            const UseAsMyDm use(&dm);
            QCOMPARE(ReadSetting(SettingClass::LeftPaneWidth), 500);
            QCOMPARE(
                count(dm, QStringLiteral("SELECT count(*) FROM ReportTitle WHERE [Class] NOT BETWEEN 0 AND 3")), 125);
            QCOMPARE(count(dm, QStringLiteral("SELECT count(*) FROM Stock")), 5);
            QCOMPARE(count(dm, QStringLiteral("SELECT count(*) FROM Search")), 0);
            QCOMPARE(dm.GetFieldValue(QStringLiteral("PRAGMA user_version")), QStringLiteral("2"));
        }
        // Opening and reading leaves the file byte for byte as it was.
        QCOMPARE(fileBytes(m_path), before);
    }

    void openFailure_data()
    {
        // setup names the state of the file before Open; expected is a prefix of the error text.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<QString>("expected");
        // One message serves every existing file that cannot be opened as the store: wrong
        // password, not a database, empty, or an unencrypted database.
        const QString notOurs =
            QStringLiteral("数据库 User.db 无法打开：密码错误或文件不是 Tarsel 的数据库。");
        QTest::newRow("wrong password") << "store" << QByteArray("not the key") << notOurs;
        QTest::newRow("plain text file") << "text" << kPassword << notOurs;
        QTest::newRow("empty file") << "empty" << kPassword << notOurs;
        QTest::newRow("unencrypted database") << "plain-sqlite" << kPassword << notOurs;
        QTest::newRow("no password") << "missing" << QByteArray()
                                     << QStringLiteral("数据库 User.db 无法打开：没有设置数据库密码。");
        // Only this prefix is fixed for a store that cannot be created; the rest of the text is
        // checked just by the one-sentence rule below.
        QTest::newRow("folder missing")
            << "no-folder" << kPassword << QStringLiteral("数据库 User.db 无法创建：");
    }

    void openFailure()
    {
        QFETCH(QString, setup);
        QFETCH(QByteArray, password);
        QFETCH(QString, expected);

        // "missing" keeps m_path with no file behind it, and "no-folder" points into a subfolder
        // that does not exist.
        QString path = m_path;
        if (setup == QLatin1String("store")) {
            QVERIFY(QFile::copy(m_template, path));
        } else if (setup == QLatin1String("text") || setup == QLatin1String("empty")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            if (setup == QLatin1String("text"))
                f.write("Code,Url\n美原油,http://example.invalid/\n");
        } else if (setup == QLatin1String("plain-sqlite")) {
            // Written by the raw library without any password, with a table that the store also
            // has.
            sqlite3 *db = nullptr;
            QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
            QCOMPARE(
                sqlite3_exec(db, "CREATE TABLE ReportTitle(Name, Class, Width)", nullptr, nullptr, nullptr),
                SQLITE_OK);
            sqlite3_close(db);
        } else if (setup == QLatin1String("no-folder")) {
            path = m_dir->filePath(QStringLiteral("gone/User.db"));
        }
        // Captured before Open so the file can be proven untouched afterwards.
        const bool existed = QFile::exists(path);
        const QByteArray before = fileBytes(path);

        TMyDm dm;
        // The global points at the failed module so that the setting helpers meet the closed store
        // too.
        const UseAsMyDm use(&dm);
        QString error;
        QVERIFY(!dm.Open(path, password, &error));
        QVERIFY2(error.startsWith(expected), qPrintable(error));
        // One plain sentence for the error report.
        QVERIFY2(error.endsWith(QStringLiteral("。")) && error.count(QStringLiteral("。")) == 1 &&
                     !error.contains(QLatin1Char('\n')),
                 qPrintable(error));

        // From here on, every reader gives an empty result and every writer returns false rather
        // than throwing.
        QVERIFY(!dm.IsConnected());
        // No store reads as no rows: start-up reports the store once, readers find nothing.
        TDataSet &ds = dm.GetDs(QStringLiteral("SELECT * FROM Stock"));
        QVERIFY(ds.Eof());
        QVERIFY(!ds.IsOpen());
        QCOMPARE(dm.GetFieldValue(QStringLiteral("SELECT 1")), QString());
        const auto query = dm.GetQuery(QStringLiteral("SELECT * FROM Stock"));
        QVERIFY(query->Eof());
        QVERIFY(!query->IsOpen());
        QVERIFY(
            !dm.ExecuteSql(QStringLiteral("INSERT INTO Office([Name]) VALUES (?)"), {QStringLiteral("x")}));
        // Without a store, ReadSetting falls back to 1.
        QCOMPARE(ReadSetting(SettingClass::LeftPaneWidth), 1);
        QVERIFY(!SaveSetting(7, SettingClass::PopupsEnabled));
        bool ran = false;
        // Transaction refuses before calling the body, so ran stays false.
        QVERIFY(!dm.Transaction([&] { return ran = true; }));
        QVERIFY(!ran);

        // A file that is not ours is never touched; a store that could not be made leaves nothing.
        QCOMPARE(QFile::exists(path), existed);
        QCOMPARE(fileBytes(path), before);
        // When no file existed before, Open must leave no file at all in the test folder,
        // temporary ones included.
        if (!existed)
            QVERIFY(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }

    void failedReopenLeavesModuleDisconnected()
    {
        TMyDm dm;
        openFresh(dm);
        QString error;
        // A failed Open on a module that is already connected drops the earlier connection instead
        // of keeping it.
        QVERIFY(!dm.Open(m_path, QByteArrayLiteral("wrong"), &error));
        QVERIFY(!dm.IsConnected());
        QVERIFY(dm.GetQuery(QStringLiteral("SELECT * FROM Stock"))->Eof());
        // The right password then reopens the same store unharmed, with all six seeded Stock rows.
        QVERIFY2(dm.Open(m_path, kPassword, &error), qPrintable(error));
        QCOMPARE(count(dm, QStringLiteral("SELECT count(*) FROM Stock")), 6);
    }

    void awkwardTextRoundTrips_data()
    {
        // Each title must come back exactly when bound as a parameter: quotes, SQL fragments,
        // placeholder-like marks, empty, an embedded NUL and 100000 characters.
        QTest::addColumn<QString>("title");
        QTest::newRow("double quote") << QStringLiteral("他说\"涨停\"了");
        QTest::newRow("single quote") << QStringLiteral("It's O'Neil's pick");
        QTest::newRow("semicolon and comment") << QStringLiteral("a; b -- c /* d */");
        QTest::newRow("injection attempt") << QStringLiteral("x\"); DROP TABLE Rss; --");
        QTest::newRow("quoted injection") << QStringLiteral("x'); DELETE FROM Stock; --");
        QTest::newRow("placeholder and brackets") << QStringLiteral("? [%] %s %d :name");
        QTest::newRow("empty") << QString();
        // The explicit length of 12 keeps the NUL and the text after it in the string.
        QTest::newRow("embedded NUL") << QString::fromUtf16(u"before\0after", 12);
        QTest::newRow("long") << QString(100000, QChar(0x6DA8));
    }

    void awkwardTextRoundTrips()
    {
        QFETCH(QString, title);
        TMyDm dm;
        openFresh(dm);
        const QString url = QStringLiteral("http://blog.example.invalid/item/1");
        // Title and Author are bound, so their SQL-looking text is stored as plain data and never
        // runs.
        QVERIFY(
            dm.ExecuteSql(QStringLiteral("INSERT INTO Rss(TypeID,Title,Url,Dt,Author) VALUES (?,?,?,?,?)"),
                          {7, title, url, QStringLiteral("2024-05-06 07:08:09"), title}));

        QCOMPARE(dm.GetFieldValue(QStringLiteral("SELECT Title FROM Rss WHERE Url=?"), {url}), title);
        const auto q =
            dm.GetQuery(QStringLiteral("SELECT * FROM Rss WHERE Title=? AND Author=?"), {title, title});
        QCOMPARE(q->RecordCount(), 1);
        // FieldByName matches names regardless of case: typeid finds TypeID.
        QCOMPARE(q->FieldByName(QStringLiteral("typeid")).toInt(), 7);
        QCOMPARE(q->FieldByName(QStringLiteral("Dt")).toString(), QStringLiteral("2024-05-06 07:08:09"));
        // Stock still has six rows, showing the DELETE inside a title never ran.
        QCOMPARE(count(dm, QStringLiteral("SELECT count(*) FROM Stock")), 6);
    }

    void boundValueTypes_data()
    {
        QTest::addColumn<QVariant>("in");
        QTest::addColumn<QVariant>("out");
        // in is bound to SELECT ? and out is what comes back. Integers and bool return as
        // qlonglong, a null QString binds as empty text, an invalid QVariant and an invalid date
        // bind as NULL, and dates return as ISO text.
        QTest::newRow("int") << QVariant(42) << QVariant(qlonglong(42));
        QTest::newRow("negative int") << QVariant(-1) << QVariant(qlonglong(-1));
        QTest::newRow("64-bit") << QVariant(qlonglong(1) << 40) << QVariant(qlonglong(1) << 40);
        QTest::newRow("bool") << QVariant(true) << QVariant(qlonglong(1));
        QTest::newRow("double") << QVariant(12.75) << QVariant(12.75);
        QTest::newRow("text") << QVariant(QStringLiteral("雪球")) << QVariant(QStringLiteral("雪球"));
        QTest::newRow("null string is empty text") << QVariant(QString()) << QVariant(QString(""));
        QTest::newRow("invalid is NULL") << QVariant() << QVariant();
        QTest::newRow("date") << QVariant(QDate(2024, 1, 2)) << QVariant(QStringLiteral("2024-01-02"));
        QTest::newRow("date and time") << QVariant(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)))
                                       << QVariant(QStringLiteral("2024-01-02 03:04:05"));
        QTest::newRow("invalid date is NULL") << QVariant(QDate()) << QVariant();
        QTest::newRow("bytes") << QVariant(QByteArray("\x00\xff\x01", 3))
                               << QVariant(QByteArray("\x00\xff\x01", 3));
    }

    void boundValueTypes()
    {
        QFETCH(QVariant, in);
        QFETCH(QVariant, out);
        TMyDm dm;
        openFresh(dm);
        const auto q = dm.GetQuery(QStringLiteral("SELECT ?"), {in});
        QVERIFY2(q->IsOpen(), qPrintable(q->Error()));
        const QVariant got = q->Field(0);
        // Types are compared first because QVariant equality converts between numeric types, so
        // int 42 would equal qlonglong 42.
        QCOMPARE(got.typeId(), out.typeId());
        QCOMPARE(got, out);
    }

    // A statement that fails must leave the fingerprint tables unchanged; ok says whether
    // ExecuteSql is expected to succeed.
    void failingStatementChangesNothing_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("params");
        QTest::addColumn<bool>("ok");
        const QString insert = QStringLiteral("INSERT INTO Office([Name]) VALUES (?)");
        QTest::newRow("syntax error") << "INSERT INTO Office([Name]) VALUES (\"x)" << QVariantList{} << false;
        QTest::newRow("unknown table")
            << "INSERT INTO Offices([Name]) VALUES (?)" << QVariantList{"x"} << false;
        QTest::newRow("too few values") << insert << QVariantList{} << false;
        QTest::newRow("too many values") << insert << QVariantList{"x", "y"} << false;
        // Text holding a second statement is refused whole: the INSERT before it does not run
        // either.
        QTest::newRow("second statement refused")
            << insert + QStringLiteral("; DELETE FROM Stock") << QVariantList{"x"} << false;
        // Inserting a code that is already seeded into Stock fails.
        QTest::newRow("duplicate watch-list code")
            << "INSERT INTO Stock(Code) VALUES (?)" << QVariantList{QStringLiteral("美原油")} << false;
        // Transaction control is refused through ExecuteSql, in either letter case.
        QTest::newRow("bare BEGIN refused") << "BEGIN" << QVariantList{} << false;
        QTest::newRow("bare SAVEPOINT refused") << "savepoint x" << QVariantList{} << false;
        QTest::newRow("value of no bindable type")
            << insert << QVariantList{QVariant::fromValue(QObjectList{})} << false;
        // Semicolons and comments after the single statement are accepted.
        QTest::newRow("trailing semicolon and comments")
            << insert + QStringLiteral(" ; -- done\n /* really */ ;") << QVariantList{"x"} << true;
        // An UPDATE that matches no row still succeeds, with zero changes.
        QTest::newRow("update that finds no row")
            << "UPDATE Eye SET [Value]=? WHERE [Index]=? AND [Type]=1" << QVariantList{3, 99} << true;
    }

    void failingStatementChangesNothing()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantList, params);
        QFETCH(bool, ok);
        TMyDm dm;
        openFresh(dm);
        // total() gives 0.0 rather than NULL on an empty table, so the fingerprint always has
        // three values.
        const QString fingerprint = QStringLiteral("SELECT (SELECT count(*) FROM Office), (SELECT count(*) "
                                                   "FROM Stock), (SELECT total([Value]) FROM Eye)");
        const QStringList before = rowsOf(dm.GetDs(fingerprint));

        int changed = -1;
        QCOMPARE(dm.ExecuteSql(sql, params, &changed), ok);
        // changed starts at -1, so ExecuteSql must write 0 on failure and on zero-row updates, and
        // 1 only after a successful INSERT.
        QCOMPARE(changed, (ok && sql.startsWith(QLatin1String("INSERT"))) ? 1 : 0);
        if (!ok)
            QCOMPARE(rowsOf(dm.GetDs(fingerprint)), before);

        // The connection is still in autocommit: a later write lasts beyond the module.
        QVERIFY(dm.ExecuteSql(QStringLiteral("INSERT INTO Office([Name]) VALUES ('after')")));
        dm.Disconnect();
        QString error;
        QVERIFY2(dm.Open(m_path, kPassword, &error), qPrintable(error));
        QCOMPARE(count(dm, QStringLiteral("SELECT count(*) FROM Office WHERE [Name]='after'")), 1);
    }

    void failingQuery_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("params");
        QTest::newRow("syntax error") << "SELECT * FROM Stock WHERE" << QVariantList{};
        QTest::newRow("unknown column") << "SELECT Nope FROM Stock" << QVariantList{};
        // Index is an SQL keyword, so without brackets the statement does not parse.
        QTest::newRow("unquoted keyword column")
            << "SELECT * FROM Eye WHERE Type=2 AND Index=1" << QVariantList{};
        QTest::newRow("missing value") << "SELECT * FROM Stock WHERE Code=?" << QVariantList{};
        QTest::newRow("two statements") << "SELECT 1; SELECT 2" << QVariantList{};
        // Text with only a comment holds no statement and counts as a failure.
        QTest::newRow("empty text") << "  -- nothing\n" << QVariantList{};
    }

    void failingQuery()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantList, params);
        TMyDm dm;
        openFresh(dm);

        // GetQuery returns its own query object, which on failure is closed, empty, and carries
        // the error text.
        const auto q = dm.GetQuery(sql, params);
        QVERIFY(!q->IsOpen());
        QVERIFY(q->Eof());
        QCOMPARE(q->RecordCount(), 0);
        QVERIFY(!q->Error().isEmpty());

        // The shared query loses what it held and the error reaches the caller.
        dm.GetDs(QStringLiteral("SELECT * FROM Stock"));
        try {
            // GetDs reports failure by throwing StoreError, which carries the message and the
            // exact SQL text.
            dm.GetDs(sql, params);
            QFAIL("GetDs did not raise");
        } catch (const StoreError &e) {
            QVERIFY(e.message().endsWith(QStringLiteral("。")));
            QCOMPARE(e.sql(), sql);
        }
        // After the throw, the shared query no longer holds the Stock rows it had.
        QVERIFY(!dm.adoQry().IsOpen());
        QVERIFY(dm.adoQry().Eof());
        QVERIFY_THROWS_EXCEPTION(StoreError, dm.GetFieldValue(sql, params));
    }

    void getFieldValue_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("params");
        QTest::addColumn<QString>("expected");
        // No row and a NULL value both give an empty string; with several columns or rows, only
        // the first field of the first row counts.
        QTest::newRow("no row") << "SELECT Width FROM ReportTitle WHERE Class=?" << QVariantList{999} << "";
        QTest::newRow("integer") << "SELECT Width,Class FROM ReportTitle WHERE Class=?" << QVariantList{20}
                                 << "235";
        QTest::newRow("text") << "SELECT [Name] FROM ReportTitle WHERE Class=?" << QVariantList{30}
                              << "http://www.gw.com.cn/";
        QTest::newRow("NULL") << "SELECT [Name] FROM ReportTitle WHERE Class=?" << QVariantList{20} << "";
        QTest::newRow("real") << "SELECT 2.5" << QVariantList{} << "2.5";
        QTest::newRow("first of several rows")
            << "SELECT Code FROM Stock ORDER BY rowid" << QVariantList{} << QStringLiteral("美原油");
    }

    void getFieldValue()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantList, params);
        QFETCH(QString, expected);
        TMyDm dm;
        openFresh(dm);
        // Fills the shared query first; GetFieldValue must leave it closed with no records
        // afterwards.
        dm.GetDs(QStringLiteral("SELECT * FROM Search"));
        QCOMPARE(dm.GetFieldValue(sql, params), expected);
        QVERIFY(!dm.adoQry().IsOpen());
        QCOMPARE(dm.adoQry().RecordCount(), 0);
    }

    void getDsReplacesEarlierResult()
    {
        TMyDm dm;
        openFresh(dm);
        // GetDs returns a reference to the single shared data set, so the second call reuses it
        // and first shows the new rows as well.
        TDataSet &first = dm.GetDs(QStringLiteral("SELECT * FROM Stock ORDER BY rowid"));
        first.Next();
        first.Next();
        QCOMPARE(first.FieldByName(QStringLiteral("code")).toString(), QStringLiteral("伦铜"));

        TDataSet &second = dm.GetDs(QStringLiteral("SELECT * FROM Search WHERE IsAdd=? ORDER BY rowid"), {1});
        QCOMPARE(&second, &dm.adoQry());
        QCOMPARE(&second, &first);
        QCOMPARE(second.FieldNames(), (QStringList{"ID", "Title", "Url", "IsAdd"}));
        QCOMPARE(second.RecordCount(), 2);
        QVERIFY(!second.Eof());
        QCOMPARE(second.FieldByName(QStringLiteral("TITLE")).toString(), QStringLiteral("雪球"));
        // An unknown name or an index past the last field throws, and so does any read at Eof;
        // First rewinds to the first row.
        QVERIFY_THROWS_EXCEPTION(StoreError, second.FieldByName(QStringLiteral("Code")));
        QVERIFY_THROWS_EXCEPTION(StoreError, second.Field(4));
        second.Next();
        second.Next();
        QVERIFY(second.Eof());
        QVERIFY_THROWS_EXCEPTION(StoreError, second.FieldByName(QStringLiteral("Title")));
        second.First();
        QCOMPARE(second.Field(1).toString(), QStringLiteral("雪球"));
    }

    void readSettingFallsBackToOne_data()
    {
        // ReadSetting gives 1 and ReadSettingName gives empty text when the class has no row, when
        // its Width is NULL, or when MyDm is null.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("haveStore");
        QTest::newRow("class without a row") << QString() << true;
        QTest::newRow("row with no width") << "INSERT INTO ReportTitle(Class) VALUES (77)" << true;
        QTest::newRow("no store at all") << QString() << false;
    }

    void readSettingFallsBackToOne()
    {
        QFETCH(QString, setup);
        QFETCH(bool, haveStore);
        TMyDm dm;
        openFresh(dm);
        if (!setup.isEmpty())
            QVERIFY(dm.ExecuteSql(setup));
        // A null MyDm stands for no store being open at all.
        const UseAsMyDm use(haveStore ? &dm : nullptr);
        QCOMPARE(ReadSetting(77), 1);
        QCOMPARE(ReadSettingName(77), QString());
    }

    void saveSettingInsertsOnceThenUpdates()
    {
        TMyDm dm;
        openFresh(dm);
        const UseAsMyDm use(&dm);
        const QString rows =
            QStringLiteral("SELECT [Name], Class, Width FROM ReportTitle WHERE Class=? ORDER BY rowid");
        // The seeded row for class 37 is removed so that SaveSetting has to insert one.
        QVERIFY(dm.ExecuteSql(QStringLiteral("DELETE FROM ReportTitle WHERE Class=?"), {37}));

        QVERIFY(SaveSetting(0, SettingClass::PopupsEnabled));
        // The inserted row leaves Name NULL, which shows as empty here.
        QCOMPARE(rowsOf(dm.GetDs(rows, {37})), QStringList{"|37|0"});
        QVERIFY(SaveSetting(5, SettingClass::PopupsEnabled));
        QCOMPARE(rowsOf(dm.GetDs(rows, {37})), QStringList{"|37|5"});
        QCOMPARE(ReadSetting(SettingClass::PopupsEnabled), 5);
    }

    void saveSettingTouchesOnlyTheFirstRow()
    {
        TMyDm dm;
        openFresh(dm);
        const UseAsMyDm use(&dm);
        // A second row for the class is added after the seeded one.
        QVERIFY(dm.ExecuteSql(QStringLiteral("INSERT INTO ReportTitle(Class,Width) VALUES (?,?)"), {41, 9}));
        QVERIFY(SaveSetting(1, SettingClass::MessageAutoShrink));
        // SaveSetting changed only the earlier row by rowid, and ReadSetting reads that same row.
        QCOMPARE(rowsOf(dm.GetDs(QStringLiteral("SELECT Width FROM ReportTitle WHERE Class=? ORDER BY rowid"),
                                 {41})),
                 (QStringList{"1", "9"}));
        QCOMPARE(ReadSetting(SettingClass::MessageAutoShrink), 1);
    }

    void updateOnlyStoresNothingWithoutARow()
    {
        TMyDm dm;
        openFresh(dm);
        const UseAsMyDm use(&dm);
        QVERIFY(dm.ExecuteSql(QStringLiteral("DELETE FROM ReportTitle WHERE Class=?"), {20}));
        // UpdateSetting never inserts: with no row it returns false and the setting then reads the
        // fallback 1.
        QVERIFY(!UpdateSetting(300, SettingClass::LeftPaneWidth));
        QCOMPARE(count(dm, QStringLiteral("SELECT count(*) FROM ReportTitle WHERE Class=?"), {20}), 0);
        QCOMPARE(ReadSetting(SettingClass::LeftPaneWidth), 1);

        // Negative values are stored and read back unchanged.
        QVERIFY(UpdateSetting(-40, SettingClass::SkinSaturation));
        QCOMPARE(ReadSetting(SettingClass::SkinSaturation), -40);
    }

    void deletedIdsAreNotReused()
    {
        TMyDm dm;
        openFresh(dm);
        const QString last = QStringLiteral("SELECT max(ID) FROM Search");
        QVERIFY(dm.ExecuteSql(QStringLiteral("INSERT INTO Search(Title,Url,IsAdd) VALUES (?,?,?)"),
                              {QStringLiteral("新浪"), QStringLiteral("http://s.example.invalid/[%]"), 0}));
        const int id = count(dm, last);
        // Six rows are seeded, so the first new ID is 7; after deleting it, the next insert gets
        // 8, never 7 again.
        QCOMPARE(id, 7);
        QVERIFY(dm.ExecuteSql(QStringLiteral("DELETE FROM Search WHERE ID=?"), {id}));
        QVERIFY(dm.ExecuteSql(QStringLiteral("INSERT INTO Search(Title,Url,IsAdd) VALUES (?,?,?)"),
                              {QStringLiteral("again"), QString(), 1}));
        QCOMPARE(count(dm, last), id + 1);
    }

    void transactionOutcome_data()
    {
        // how picks what the body does, result is Transaction's expected return, and kept lists
        // the Office names that must survive.
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("body succeeds") << "commit" << true << QStringList{"a", "b"};
        QTest::newRow("body fails") << "fail" << false << QStringList{};
        QTest::newRow("body throws") << "throw" << false << QStringList{};
        // The inner Transaction rolls back only b; the outer body then returns true, so a is
        // committed.
        QTest::newRow("inner transaction fails") << "inner-fail" << true << QStringList{"a"};
        // ExecuteSql refuses a hand-written commit, so the body returns false and a is rolled
        // back.
        QTest::newRow("commit by hand refused") << "manual-commit" << false << QStringList{};
    }

    void transactionOutcome()
    {
        QFETCH(QString, how);
        QFETCH(bool, result);
        QFETCH(QStringList, kept);
        TMyDm dm;
        openFresh(dm);
        QVERIFY(dm.ExecuteSql(QStringLiteral("DELETE FROM Office"))); // scratch table: start empty
        const QString insert = QStringLiteral("INSERT INTO Office([Name]) VALUES (?)");
        const auto body = [&] {
            if (!dm.ExecuteSql(insert, {QStringLiteral("a")}))
                return false;
            if (how == QLatin1String("inner-fail"))
                return !dm.Transaction([&] { return dm.ExecuteSql(insert, {QStringLiteral("b")}) && false; });
            if (how == QLatin1String("manual-commit"))
                return dm.ExecuteSql(QStringLiteral(" /* now */ commit"));
            if (!dm.ExecuteSql(insert, {QStringLiteral("b")}))
                return false;
            if (how == QLatin1String("throw"))
                dm.GetDs(QStringLiteral("SELECT * FROM NoSuchTable"));
            return how != QLatin1String("fail");
        };

        // The optional stays empty when the exception passes through Transaction.
        std::optional<bool> outcome;
        try {
            outcome = dm.Transaction(body);
        } catch (const StoreError &) {
        }
        QCOMPARE(outcome.has_value(), how != QLatin1String("throw"));
        if (outcome)
            QCOMPARE(*outcome, result);
        QCOMPARE(rowsOf(dm.GetDs(QStringLiteral("SELECT [Name] FROM Office ORDER BY rowid"))), kept);
        // Back in autocommit: a plain write is durable.
        QVERIFY(dm.ExecuteSql(insert, {QStringLiteral("c")}));
        dm.Disconnect();
        QVERIFY(dm.Open(m_path, kPassword));
        // kept << "c" appends c, so the reopened store must hold the kept names followed by c.
        QCOMPARE(rowsOf(dm.GetDs(QStringLiteral("SELECT [Name] FROM Office ORDER BY rowid"))), kept << "c");
    }
};

QTEST_GUILESS_MAIN(TestStore)
#include "test_store.moc"
