// The demo's folder, configuration and server, in-process.
#include "config.h"
#include "demo_mode.h"
#include "http_fetch.h"
#include "living_sources.h"
#include "store.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkProxy>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// One DemoMode is started in initTestCase and shared through m_demo by every later test except
// folderGoesWithTheDemo, which starts its own.
class TestDemoMode : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void everyServiceOnTheServer();
    void everyLivingServiceOnTheServer();
    void outsideAddressesGoToTheServer();
    void servedRepliesAreDatedToday();
    void freshStorePrepared();
    void folderGoesWithTheDemo();
    void refusesWithoutReplies();

private:
    // The recorded replies folder; it holds one quote reply under SinaQuotes/list=sh600000, the
    // same path servedRepliesAreDatedToday requests.
    QTemporaryDir m_replies;
    // XDG_CONFIG_HOME as it was before Start, so that a later test can see that Start replaced it.
    QString m_userConfig;
    std::unique_ptr<DemoMode> m_demo;
};

void TestDemoMode::initTestCase()
{
    QVERIFY(m_replies.isValid());
    QVERIFY(QDir(m_replies.path()).mkpath("SinaQuotes"));
    QFile day(m_replies.filePath("SinaQuotes/list=sh600000"));
    QVERIFY(day.open(QIODevice::WriteOnly));
    // The reply is dated 2024-01-05, a Friday, and is expected back dated to the latest weekday.
    day.write("var hq_str_sh600000=\"浦发银行,8.10,2024-01-05,15:00:00\";");
    day.close();
    m_userConfig = qEnvironmentVariable("XDG_CONFIG_HOME");
    QString error;
    // Start returns null on failure and writes the reason into error, which QVERIFY2 prints.
    m_demo = DemoMode::Start(m_replies.path(), QString(), &error);
    QVERIFY2(m_demo, qPrintable(error));
}

void TestDemoMode::everyServiceOnTheServer()
{
    // The run's own folders: the user's stay untouched.
    QVERIFY(qEnvironmentVariable("XDG_CONFIG_HOME") != m_userConfig);
    QVERIFY(TarselConfig::defaultIniPath() == m_demo->iniPath());
    QCOMPARE(TarselConfig::dataDir(), m_demo->dataFolder());

    const TarselConfig c = TarselConfig::load(m_demo->iniPath());
    const QString base = m_demo->baseUrl();
    QVERIFY(base.startsWith("http://127.0.0.1:"));
    // Each service up to Service::Count must be routed to the base URL followed by its service
    // key.
    for (int i = 0; i < int(Service::Count); ++i)
        QCOMPARE(c.serviceBase(Service(i)), QString(base + '/' + TarselConfig::serviceKey(Service(i))));
    QCOMPARE(c.ownServiceBase, QString(base + "/1/"));
    QCOMPARE(c.publicSiteRoot, QString(base + "/"));
    // The demo configures this service's minimum interval as 0, so the 1000 passed here as the
    // default does not come back.
    QCOMPARE(c.minIntervalMs("EastmoneyDatacenter", 1000), 0);
}

void TestDemoMode::everyLivingServiceOnTheServer()
{
    QString note;
    const LivingSources bundled = LivingSources::Load(QString(), &note);
    const LivingSources demo = LivingSources::Load(m_demo->sourcesPath(), &note);
    // Both loads write into the same note, so an empty note means neither of them reported
    // anything.
    QVERIFY2(note.isEmpty(), qPrintable(note));
    QVERIFY(!bundled.ServiceNames().isEmpty());
    QCOMPARE(demo.ServiceNames(), bundled.ServiceNames());
    for (const QString &name : demo.ServiceNames()) {
        QCOMPARE(demo.Service(name)->hosts, QStringList{m_demo->baseUrl()});
        // Only the hosts are rewritten; each service's headers stay as they are in the bundled
        // list.
        QCOMPARE(demo.Service(name)->headers, bundled.Service(name)->headers); // Referers kept
    }
}

void TestDemoMode::outsideAddressesGoToTheServer()
{
    const QString base = m_demo->baseUrl();
    for (const char *name : {"http_proxy", "https_proxy", "all_proxy"})
        QCOMPARE(qEnvironmentVariable(name), base);
    const QNetworkProxy proxy = QNetworkProxy::applicationProxy();
    QCOMPARE(proxy.type(), QNetworkProxy::HttpProxy);
    QCOMPARE(proxy.hostName(), QString("127.0.0.1"));
    // The proxy's port must match the text after the last colon of the base URL.
    QCOMPARE(QString::number(proxy.port()), base.section(':', -1));
}

void TestDemoMode::servedRepliesAreDatedToday()
{
    // Recorded on a Friday; served on the latest weekday, the reply's other bytes as they were.
    QDate weekday = QDate::currentDate();
    // dayOfWeek gives 6 for Saturday and 7 for Sunday, so a Sunday steps back two days to Friday.
    while (weekday.dayOfWeek() > 5)
        weekday = weekday.addDays(-1);
    const QString body = HttpGetText(m_demo->baseUrl() + "/SinaQuotes/list=sh600000");
    QCOMPARE(body, QString("var hq_str_sh600000=\"浦发银行,8.10," + weekday.toString("yyyy-MM-dd") + ",15:00:00\";"));
}

void TestDemoMode::freshStorePrepared()
{
    TMyDm store;
    QString error;
    QVERIFY2(store.Open(m_demo->dataFolder() + "/User.db", QByteArray("demo"), &error), qPrintable(error));
    m_demo->PrepareStore(store);
    TDataSet &ds = store.GetDs("SELECT Url FROM [Type] WHERE IsRss=1 ORDER BY ID");
    QStringList urls;
    for (; !ds.Eof(); ds.Next())
        urls << ds.FieldByName("Url").toString();
    ds.Close();
    QVERIFY(!urls.isEmpty());
    const QString feeds = m_demo->baseUrl() + "/feeds/";
    for (const QString &url : urls)
        QVERIFY2(url.startsWith(feeds) && !url.mid(feeds.size()).contains("://"), qPrintable(url));
    QVERIFY(urls.contains(QString(feeds + "36kr.com/feed")));
    // Twice is the same as once.
    m_demo->PrepareStore(store);
    TDataSet &again = store.GetDs("SELECT Url FROM [Type] WHERE ID=7");
    QCOMPARE(again.FieldByName("Url").toString(), QString(feeds + "36kr.com/feed"));
    again.Close();
    // The watch list holds stocks beside the seeded indexes, each once.
    TDataSet &watch = store.GetDs("SELECT COUNT(*) AS n FROM Stock WHERE Code IN ('0600000', '1000001')");
    // A count of exactly 2 means each of the two stock codes is present once.
    QCOMPARE(watch.FieldByName("n").toInt(), 2);
    watch.Close();
}

void TestDemoMode::folderGoesWithTheDemo()
{
    QString error;
    auto other = DemoMode::Start(m_replies.path(), QString(), &error);
    QVERIFY2(other, qPrintable(error));
    const QString folder = other->dataFolder();
    QVERIFY(QFileInfo(folder).isDir());
    // A different base URL shows that this start got its own server.
    QVERIFY(other->baseUrl() != m_demo->baseUrl()); // a fresh folder and server each start
    // Destroying the DemoMode must remove its data folder.
    other.reset();
    QVERIFY(!QFileInfo::exists(folder));
}

void TestDemoMode::refusesWithoutReplies()
{
    QString error;
    // The folder passed here does not exist, and the error must mention its name.
    QVERIFY(!DemoMode::Start(m_replies.filePath("missing"), QString(), &error));
    QVERIFY(error.contains("missing"));
}

QTEST_GUILESS_MAIN(TestDemoMode)
#include "test_demo_mode.moc"
