/*
 * Tests TarselConfig: reading tarsel.ini into its fields, falling back to defaults for missing,
 * empty or unusable values, and how an installed config feeds SiteUrl and ServiceUrl. Most cases
 * are data-driven: an X_data slot lists INI text with the expected values, and X loads that text
 * through loadText and compares. siteUrl installs a process-wide config, which stays in force for
 * later calls to the URL helpers.
 */
#include "config.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestConfig : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void missingFileMeansDefaults();
    void valuesAreRead();
    void badAddressKeepsDefault();
    void siteUrl();
    void headers_data();
    void headers();
    void quoteSources_data();
    void quoteSources();
    void panelSources_data();
    void panelSources();
    void liveNewsSources_data();
    void liveNewsSources();
    void feedItemsKept_data();
    void feedItemsKept();
    void webPages_data();
    void webPages();
};

namespace
{

// Writes the text as tarsel.ini in a temporary folder that is removed when this returns, so the
// result holds only what load read while the file existed. If the file cannot be opened, a
// default-constructed config is returned.
TarselConfig loadText(const QByteArray &text)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("tarsel.ini");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(text);
    f.close();
    return TarselConfig::load(path);
}

} // namespace

void TestConfig::missingFileMeansDefaults()
{
    const TarselConfig c = TarselConfig::load("/nonexistent/tarsel.ini");
    QVERIFY(c.ownServiceBase.isEmpty()); // a user has no own service
    QVERIFY(!c.homeIsSite);
    QCOMPARE(c.databasePassword.size(), 3);
    // Walks every Service value from 0 up to Service::Count, so each default base must be an http
    // address with no trailing slash.
    for (int i = 0; i < int(Service::Count); ++i) {
        const QString base = c.serviceBase(Service(i));
        QVERIFY2(base.startsWith("http://") && !base.endsWith('/'), qPrintable(base));
    }
}

void TestConfig::valuesAreRead()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("tarsel.ini");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[Web]\nOwnService=http://127.0.0.1:8080/1\nPublicSite=http://127.0.0.1:8080/site\n"
            "[Services]\nSinaQuotes=http://127.0.0.1:9000/\n"
            "[Database]\nPassword=secret\n[Paths]\nFavorites=~/Fav\n");
    f.close();
    const TarselConfig c = TarselConfig::load(path);
    QCOMPARE(c.ownServiceBase, QString("http://127.0.0.1:8080/1/"));
    QCOMPARE(c.publicSiteRoot, QString("http://127.0.0.1:8080/site/"));
    QCOMPARE(c.serviceBase(Service::SinaQuotes), QString("http://127.0.0.1:9000"));
    // A service not named in [Services] keeps its default base.
    QCOMPARE(c.serviceBase(Service::SinaPages), TarselConfig::defaultServiceBase(Service::SinaPages));
    QCOMPARE(c.databasePassword, QByteArray("secret"));
    // The leading ~ of Favorites is expected to be expanded, leaving a path that ends in /Fav.
    QVERIFY(c.favouritesFolder.endsWith("/Fav") && !c.favouritesFolder.startsWith('~'));
}

void TestConfig::badAddressKeepsDefault()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("tarsel.ini");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // One value is not an address and one uses the file scheme; both are expected to leave the
    // service's default base in place.
    f.write("[Services]\nNeteaseMoneyFeed=not an address\nHexun=file:///etc\n");
    f.close();
    const TarselConfig c = TarselConfig::load(path);
    QCOMPARE(c.serviceBase(Service::NeteaseMoneyFeed),
             TarselConfig::defaultServiceBase(Service::NeteaseMoneyFeed));
    QCOMPARE(c.serviceBase(Service::Hexun), TarselConfig::defaultServiceBase(Service::Hexun));
}

void TestConfig::siteUrl()
{
    TarselConfig c;
    c.ownServiceBase = "http://127.0.0.1:1/1/";
    // install makes c the config that SiteUrl and ServiceUrl read, and it stays installed after
    // this test.
    TarselConfig::install(c);
    // SiteUrl appends its argument to the own-service base; with no argument it returns the base
    // itself.
    QCOMPARE(SiteUrl("Search.aspx?Code=600000"), QString("http://127.0.0.1:1/1/Search.aspx?Code=600000"));
    QCOMPARE(SiteUrl(), QString("http://127.0.0.1:1/1/"));
    // Service bases carry no trailing slash, so a path that begins with / joins with exactly one
    // slash.
    QCOMPARE(ServiceUrl(Service::SinaQuotes, "/rn=1"),
             TarselConfig::defaultServiceBase(Service::SinaQuotes) + "/rn=1");
}

void TestConfig::headers_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QStringList>("sina");
    QTest::addColumn<QStringList>("ddx");

    const QStringList referer{"Referer: https://finance.sina.com.cn/"};
    // The sina column is the header list expected for Service::SinaQuotes, and the ddx column the
    // one for Service::DdxData.
    QTest::newRow("default: the sina referer only") << QByteArray() << referer << QStringList{};
    QTest::newRow("one line for another service")
        << QByteArray("[Headers]\nDdxData=Referer: http://ddx.example/\n") << referer
        << QStringList{"Referer: http://ddx.example/"};
    // In the INI text the two characters backslash and n separate header lines; the C++ source
    // writes them as \\n.
    QTest::newRow("several lines, separated by \\n")
        << QByteArray("[Headers]\nSinaQuotes=Referer: https://a.example/\\nX-Requested-With: t\n")
        << QStringList{"Referer: https://a.example/", "X-Requested-With: t"} << QStringList{};
    // The comma must not split the value into separate header lines: the whole Accept line is
    // kept.
    QTest::newRow("a value with commas stays whole")
        << QByteArray("[Headers]\nDdxData=Accept: text/html,*/*\n") << referer
        << QStringList{"Accept: text/html,*/*"};
    // An empty value clears the list, including the default referer for SinaQuotes.
    QTest::newRow("an empty value sends none")
        << QByteArray("[Headers]\nSinaQuotes=\n") << QStringList{} << QStringList{};
    // Of the four lines, one has no colon, one has an empty name and one has a name containing a
    // space; only X-Ok: 1 is kept.
    QTest::newRow("a line without a name is dropped")
        << QByteArray("[Headers]\nDdxData=no colon here\\n: empty name\\nBad Name: x\\nX-Ok: 1\n") << referer
        << QStringList{"X-Ok: 1"};
}

void TestConfig::headers()
{
    QFETCH(QByteArray, ini);
    QFETCH(QStringList, sina);
    QFETCH(QStringList, ddx);
    // An empty ini column means no file at all: a default-constructed config is used, so the first
    // row checks the constructor's defaults.
    const TarselConfig c = ini.isEmpty() ? TarselConfig() : loadText(ini);
    QCOMPARE(c.serviceHeaders(Service::SinaQuotes), sina);
    QCOMPARE(c.serviceHeaders(Service::DdxData), ddx);
    // NeteaseMoneyFeed is configured in no row and expects no headers in each.
    QCOMPARE(c.serviceHeaders(Service::NeteaseMoneyFeed), QStringList{});
}

void TestConfig::quoteSources_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QStringList>("sources");
    const QStringList all{"netease", "sina", "tencent"};
    QTest::newRow("default") << QByteArray("[Web]\n") << all;
    QTest::newRow("another order") << QByteArray("[Quotes]\nSources=tencent, sina\n")
                                   << QStringList{"tencent", "sina"};
    // sina,yahoo,SINA,netease traces to sina, netease: yahoo is unknown, and SINA repeats sina
    // whatever its case.
    QTest::newRow("unknown and repeated names dropped")
        << QByteArray("[Quotes]\nSources=sina,yahoo,SINA,netease\n") << QStringList{"sina", "netease"};
    // When no known name is left, the default order netease, sina, tencent is kept rather than an
    // empty list.
    QTest::newRow("nothing known keeps the default") << QByteArray("[Quotes]\nSources=yahoo\n") << all;
}

void TestConfig::quoteSources()
{
    QFETCH(QByteArray, ini);
    QFETCH(QStringList, sources);
    QStringList names;
    for (QuoteSource s : loadText(ini).quoteSources)
        names << QLatin1String(QuoteSourceKey(s));
    QCOMPARE(names, sources);
}

void TestConfig::panelSources_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QStringList>("marketData");
    QTest::addColumn<QStringList>("seats");
    QTest::addColumn<int>("datacenterMs");
    QTest::addColumn<int>("otherMs");
    const QStringList market{"eastmoney", "netease"};
    const QStringList seats{"eastmoney", "ifeng"};
    QTest::newRow("defaults: the living source first")
        << QByteArray("[Web]\n") << market << seats << 1000 << 1000;
    QTest::newRow("the Part's source first again")
        << QByteArray("[Sources]\nMarketData=netease,eastmoney\nSeats=ifeng\n")
        << QStringList{"netease", "eastmoney"} << QStringList{"ifeng"} << 1000 << 1000;
    // NetEase, sina, netease traces to netease alone: sina is not a MarketData source, and the
    // case difference and the repeat fold into one entry.
    QTest::newRow("unknown names dropped, case and repeats folded")
        << QByteArray("[Sources]\nMarketData=NetEase, sina, netease\n") << QStringList{"netease"} << seats
        << 1000 << 1000;
    QTest::newRow("empty or nothing known means the default")
        << QByteArray("[Sources]\nMarketData=\nSeats=yahoo\n") << market << seats << 1000 << 1000;
    // MinIntervalMs applies to every service and MinIntervalMs.Name overrides it for one, so
    // EastmoneyDatacenter gets 1500 and EastmoneyPush2 the general 2500.
    QTest::newRow("spacing for all and for one service")
        << QByteArray("[Sources]\nMinIntervalMs=2500\nMinIntervalMs.EastmoneyDatacenter=1500\n") << market
        << seats << 1500 << 2500;
    // A non-number and a negative value both fall back to the default passed to minIntervalMs,
    // which is 1000 here.
    QTest::newRow("a spacing that is no number is ignored")
        << QByteArray("[Sources]\nMinIntervalMs=soon\nMinIntervalMs.EastmoneyDatacenter=-5\n") << market
        << seats << 1000 << 1000;
}

void TestConfig::panelSources()
{
    QFETCH(QByteArray, ini);
    const TarselConfig c = loadText(ini);
    QTEST(c.sourceOrder("MarketData"), "marketData");
    QTEST(c.sourceOrder("Seats"), "seats");
    QTEST(c.minIntervalMs("EastmoneyDatacenter", 1000), "datacenterMs");
    QTEST(c.minIntervalMs("EastmoneyPush2", 1000), "otherMs");
    QCOMPARE(c.sourceOrder("NoSuchKind"), QStringList{});
    // [Quotes] Sources is not a panel kind's list and stays as it was.
    QCOMPARE(c.quoteSources.size(), 3);
}

void TestConfig::liveNewsSources_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QStringList>("sources");
    QTest::addColumn<int>("seconds");
    const QStringList living{"eastmoney724", "sina724", "cls"};
    QTest::newRow("defaults: the three 7x24 feeds, a minute") << QByteArray("[Web]\n") << living << 60;
    QTest::newRow("the Part's sites by name, with a feed")
        << QByteArray("[Sources]\nLiveNews=hexun,cls,jrj\nLiveNewsSeconds=120\n")
        << QStringList{"hexun", "cls", "jrj"} << 120;
    // A LiveNewsSeconds of 2 is under the 10-second floor and is ignored, leaving 60; twitter is
    // unknown and dropped.
    QTest::newRow("unknown dropped; a cycle below 10 s ignored")
        << QByteArray("[Sources]\nLiveNews=cls,twitter\nLiveNewsSeconds=2\n") << QStringList{"cls"} << 60;
}

void TestConfig::liveNewsSources()
{
    QFETCH(QByteArray, ini);
    const TarselConfig c = loadText(ini);
    QTEST(c.sourceOrder("LiveNews"), "sources");
    QTEST(c.liveNewsCycleSeconds, "seconds");
    // Setting LiveNews leaves another kind's default order untouched.
    QCOMPARE(c.sourceOrder("Directory"), QStringList({"eastmoney", "ddx"}));
}

void TestConfig::feedItemsKept_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<int>("kept");
    QTest::newRow("default") << QByteArray("[Web]\n") << 1000;
    QTest::newRow("set") << QByteArray("[Feeds]\nKeepItems=200\n") << 200;
    // Zero and non-numeric values are both ignored, leaving 1000.
    QTest::newRow("zero keeps the default") << QByteArray("[Feeds]\nKeepItems=0\n") << 1000;
    QTest::newRow("text keeps the default") << QByteArray("[Feeds]\nKeepItems=many\n") << 1000;
}

void TestConfig::feedItemsKept()
{
    QFETCH(QByteArray, ini);
    QTEST(loadText(ini).feedItemsKept, "kept");
}

void TestConfig::webPages_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("own");
    QTest::addColumn<bool>("site");
    QTest::newRow("nothing set") << QByteArray("[Web]\n") << QString() << false;
    // An empty OwnService means no own service, and Home=site turns homeIsSite on.
    QTest::newRow("empty service, site home")
        << QByteArray("[Web]\nOwnService=\nHome=site\n") << QString() << true;
    QTest::newRow("service set, local home")
        << QByteArray("[Web]\nOwnService=http://127.0.0.1:8/1\nHome=LOCAL\n")
        << QString("http://127.0.0.1:8/1/") << false;
    // A value that is not an address leaves ownServiceBase empty, and an unrecognised Home leaves
    // homeIsSite false.
    QTest::newRow("not an address, unknown home")
        << QByteArray("[Web]\nOwnService=ws tarsel\nHome=portal\n") << QString() << false;
}

void TestConfig::webPages()
{
    QFETCH(QByteArray, ini);
    const TarselConfig c = loadText(ini);
    QTEST(c.ownServiceBase, "own");
    QTEST(c.homeIsSite, "site");
}

// Runs the slots without creating a GUI application; the .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestConfig)
#include "test_config.moc"
