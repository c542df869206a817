// Bookmarks of the browsers users have: Firefox's places.sqlite of the default profile, Chromium
// and Chrome's Bookmarks file, folders kept, and the [Paths] keys that move or turn them off.
#include "config.h"
#include "favorites_browsers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

const QString kFixtures = QStringLiteral(TARSEL_FIXTURES_DIR "/favorites");

// "caption(child,child)" for folders, "caption=url" for links.
QString describe(const QList<FavoriteEntry> &entries)
{
    QStringList parts;
    for (const FavoriteEntry &e : entries)
        parts << (e.folder ? QString(e.caption + QLatin1Char('(') + describe(e.children) + QLatin1Char(')'))
                           : QString(e.caption + QLatin1Char('=') + e.url));
    return parts.join(QLatin1Char(','));
}

const QString kFirefoxTree =
    QStringLiteral("书签工具栏(新浪财经=https://finance.sina.com.cn/,巨潮资讯=https://www.cninfo.com.cn/,"
                   "行情(浦发银行=https://quote.eastmoney.com/sh600000.html)),"
                   "其他书签(https://example.org/tagged=https://example.org/tagged)");
const QString kChromeTree =
    QStringLiteral("书签栏(东方财富=https://www.eastmoney.com/,交易所(上交所=https://www.sse.com.cn/,"
                   "https://www.szse.cn/=https://www.szse.cn/)),其他书签(和讯=https://www.hexun.com/)");

} // namespace

class TestFavoritesBrowsers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void firefoxDefaultProfile_data();
    void firefoxDefaultProfile();
    void firefoxBookmarksKeepFolders();
    void firefoxFileLockedOrBroken();
    void chromeBookmarks_data();
    void chromeBookmarks();
    void browsersAsSubFolders();
    void pathsFromConfiguration();
};

void TestFavoritesBrowsers::firefoxDefaultProfile_data()
{
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QString>("profile");
    QTest::newRow("the installation's default wins over Default=1")
        << "[Profile0]\nPath=a.old\nDefault=1\n[Profile1]\nPath=b.new\n[InstallABC]\nDefault=b.new\n"
        << "b.new";
    QTest::newRow("Default=1 without an installation entry")
        << "[Profile0]\nPath=a.first\n[Profile1]\nPath=b.marked\nDefault=1\n"
        << "b.marked";
    QTest::newRow("else the first profile") << "[Profile0]\nPath=a.first\n[Profile1]\nPath=b\n"
                                            << "a.first";
    QTest::newRow("absolute path") << "[Profile0]\nIsRelative=0\nPath=/opt/ff/p\nDefault=1\n"
                                   << "/opt/ff/p";
    QTest::newRow("no profiles") << "[General]\nVersion=2\n"
                                 << "";
}

void TestFavoritesBrowsers::firefoxDefaultProfile()
{
    QFETCH(QString, ini);
    QFETCH(QString, profile);
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("profiles.ini")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(ini.toUtf8());
    f.close();
    const QString expected =
        profile.isEmpty() || profile.startsWith(QLatin1Char('/')) ? profile : dir.filePath(profile);
    QCOMPARE(FirefoxDefaultProfile(dir.path()), expected);
    QCOMPARE(FirefoxDefaultProfile(dir.filePath(QStringLiteral("missing"))), QString());
}

void TestFavoritesBrowsers::firefoxBookmarksKeepFolders()
{
    // Root folders under their menu names, empty ones (the menu holds only a saved search) left
    // out; tags, saved searches and separators are not bookmarks; an untitled bookmark shows its
    // address.
    QString error;
    const QList<FavoriteEntry> tree = ReadFirefoxBookmarks(
        kFixtures + QStringLiteral("/firefox/abcd.default-release/places.sqlite"), &error);
    QCOMPARE(error, QString());
    QCOMPARE(describe(tree), kFirefoxTree);
}

void TestFavoritesBrowsers::firefoxFileLockedOrBroken()
{
    QTemporaryDir dir;
    const QString broken = dir.filePath(QStringLiteral("places.sqlite"));
    QFile f(broken);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not a database at all, just text that is long enough to look like a header.......");
    f.close();
    QString error;
    QVERIFY(ReadFirefoxBookmarks(broken, &error).isEmpty());
    QVERIFY2(error.startsWith(QStringLiteral("Firefox 书签")), qPrintable(error));
    error.clear();
    QVERIFY(ReadFirefoxBookmarks(dir.filePath(QStringLiteral("none.sqlite")), &error).isEmpty());
    QVERIFY(!error.isEmpty());
    // The original is only ever copied: it is left exactly as it was.
    QFile again(broken);
    QVERIFY(again.open(QIODevice::ReadOnly));
    QVERIFY(again.readAll().startsWith("not a database"));
}

void TestFavoritesBrowsers::chromeBookmarks_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("tree");
    QTest::addColumn<bool>("failed");
    QFile f(kFixtures + QStringLiteral("/chromium/Default/Bookmarks"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QTest::newRow("profile file") << f.readAll() << kChromeTree << false;
    QTest::newRow("not JSON") << QByteArray("<html>") << QString() << true;
    QTest::newRow("no roots") << QByteArray("{\"version\":1}") << QString() << true;
    QTest::newRow("odd nodes are skipped")
        << QByteArray("{\"roots\":{\"other\":{\"type\":\"folder\",\"name\":\"其他\",\"children\":["
                      "{\"type\":\"url\",\"name\":\"空\"},{\"type\":\"weird\",\"name\":\"x\"},7,"
                      "{\"type\":\"url\",\"name\":\"好\",\"url\":\"http://a/\"}]}}}")
        << QStringLiteral("其他(好=http://a/)") << false;
}

void TestFavoritesBrowsers::chromeBookmarks()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, tree);
    QFETCH(bool, failed);
    QString error;
    QCOMPARE(describe(ChromeBookmarksFromJson(json, &error)), tree);
    QCOMPARE(!error.isEmpty(), failed);
}

void TestFavoritesBrowsers::browsersAsSubFolders()
{
    BrowserBookmarkPaths paths;
    paths.firefox = kFixtures + QStringLiteral("/firefox"); // the folder with profiles.ini
    paths.chromium = kFixtures + QStringLiteral("/chromium/Default");
    paths.chrome = kFixtures + QStringLiteral("/missing/Bookmarks"); // no Chrome: no folder
    const QList<FavoriteEntry> folders = ReadBrowserBookmarks(paths);
    QCOMPARE(describe(folders), QStringLiteral("Firefox 书签(") + kFirefoxTree +
                                    QStringLiteral("),Chromium 书签(") + kChromeTree + QLatin1Char(')'));

    paths.firefox = kFixtures + QStringLiteral("/firefox/abcd.default-release"); // a profile folder
    paths.chromium.clear();                                                      // turned off
    QCOMPARE(ReadBrowserBookmarks(paths).size(), 1);
}

void TestFavoritesBrowsers::pathsFromConfiguration()
{
    QTemporaryDir home;
    QVERIFY(QDir(home.path()).mkpath(QStringLiteral(".mozilla/firefox")));
    TarselConfig c;
    BrowserBookmarkPaths p = ConfiguredBrowserBookmarkPaths(c, home.path());
    QCOMPARE(p.firefox, home.filePath(QStringLiteral(".mozilla/firefox")));
    QCOMPARE(p.chrome, home.filePath(QStringLiteral(".config/google-chrome/Default/Bookmarks")));
    QCOMPARE(p.chromium, home.filePath(QStringLiteral(".config/chromium/Default/Bookmarks")));

    QFile ini(home.filePath(QStringLiteral("tarsel.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[Paths]\nFirefox=/srv/ff/profile\nChrome=off\nChromium=~/cr/Bookmarks\n");
    ini.close();
    c = TarselConfig::load(ini.fileName());
    p = ConfiguredBrowserBookmarkPaths(c, home.path());
    QCOMPARE(p.firefox, QStringLiteral("/srv/ff/profile"));
    QCOMPARE(p.chrome, QString());
    QCOMPARE(p.chromium, QDir::homePath() + QStringLiteral("/cr/Bookmarks"));
}

QTEST_GUILESS_MAIN(TestFavoritesBrowsers)
#include "test_favorites_browsers.moc"
