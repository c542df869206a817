// The real tarsel binary in demo mode: it tours every tab offscreen (as `make screenshots` does),
// and each tab must show rows and points, every request must have stayed on this machine, and the
// user's own files must be as they were.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <iterator>

namespace
{

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file under dir with its bytes.
QMap<QString, QByteArray> snapshot(const QString &dir)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(path, readAll(path));
    }
    return files;
}

struct TabLine {
    int lists = 0, listsWithRows = 0, charts = 0, chartsWithPoints = 0, rows = 0;
    QString empty;
};

} // namespace

class TestDemoE2e : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void everyTabShowsData_data();
    void everyTabShowsData();
    void feedTreeHoldsItems();
    void picturesOfEveryTab();
    void searchAskedEverySource();
    void nothingLeftThisMachine();
    void userFilesUntouched();

private:
    QTemporaryDir m_home;
    QMap<QString, QByteArray> m_userFilesBefore;
    QHash<QString, TabLine> m_tabs;
    QString m_output;
};

void TestDemoE2e::initTestCase()
{
    QVERIFY(m_home.isValid());
    // The user's own configuration and store, which the demo must never read nor change.
    QVERIFY(QDir().mkpath(m_home.filePath("config/tarsel")));
    QVERIFY(QDir().mkpath(m_home.filePath("data/tarsel")));
    QFile ini(m_home.filePath("config/tarsel/tarsel.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[Web]\nOwnService=http://192.0.2.1/1/\n[Services]\nSinaQuotes=http://192.0.2.1\n");
    ini.close();
    QFile db(m_home.filePath("data/tarsel/User.db"));
    QVERIFY(db.open(QIODevice::WriteOnly));
    db.write("the user's own store");
    db.close();
    m_userFilesBefore = snapshot(m_home.path());

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", m_home.filePath("config"));
    env.insert("XDG_DATA_HOME", m_home.filePath("data"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
    env.insert("TARSEL_DEMO_REQUEST_LOG", m_home.filePath("requests.log"));
    QProcess tarsel;
    tarsel.setProcessEnvironment(env);
    tarsel.setProcessChannelMode(QProcess::SeparateChannels);
    tarsel.start(TARSEL_BIN, {"--screenshots", m_home.filePath("shots")});
    QVERIFY(tarsel.waitForStarted());
    QVERIFY2(tarsel.waitForFinished(280000), "the tour did not end");
    m_output = QString::fromUtf8(tarsel.readAllStandardOutput());
    QCOMPARE(tarsel.exitStatus(), QProcess::NormalExit);
    QVERIFY2(tarsel.exitCode() == 0, qPrintable(QString::fromUtf8(tarsel.readAllStandardError())));

    static const QRegularExpression line(
        QStringLiteral("^TAB (\\S+) lists (\\d+)/(\\d+) charts (\\d+)/(\\d+) rows (\\d+)(?: empty (\\S+))?$"),
        QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(m_output); it.hasNext();) {
        const auto m = it.next();
        m_tabs.insert(m.captured(1),
                      TabLine{m.captured(3).toInt(), m.captured(2).toInt(), m.captured(5).toInt(),
                              m.captured(4).toInt(), m.captured(6).toInt(), m.captured(7)});
    }
}

void TestDemoE2e::everyTabShowsData_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<bool>("hasLists");
    QTest::addColumn<bool>("hasCharts");

    // Web pages (the start page, vad, 视频, a report) are checked by their requests below.
    QTest::newRow("浏览") << "browse" << false << false;
    QTest::newRow("TarselK") << "tarselk" << false << true;
    QTest::newRow("K线") << "kline" << false << true;
    QTest::newRow("直播") << "live" << true << false;
    QTest::newRow("股票池") << "pool" << true << false;
    QTest::newRow("vad") << "vad" << false << false;
    QTest::newRow("选股") << "screens" << true << false;
    QTest::newRow("报告") << "reports" << true << false;
    QTest::newRow("报告 a report") << "report" << true << false;
    QTest::newRow("数据 席位密码") << "data-seats" << true << false;
    QTest::newRow("数据 交易查询") << "data-trades" << true << false;
    QTest::newRow("数据 个股排行榜") << "data-stockrank" << true << false;
    QTest::newRow("数据 营业部排行榜") << "data-branchrank" << true << false;
    QTest::newRow("数据 大宗交易") << "data-blocktrade" << true << false;
    QTest::newRow("数据 内部交易") << "data-insider" << true << false;
    QTest::newRow("数据 融资融劵") << "data-margin" << true << false;
    QTest::newRow("数据 营业部数据") << "data-branch" << true << false;
    QTest::newRow("资金 分时图") << "money" << true << true;
    QTest::newRow("资金 大单差") << "money-orders" << true << true;
    QTest::newRow("资金 历史走势") << "money-history" << true << true;
    QTest::newRow("资金 盘后截图") << "money-snapshot" << true << false;
    QTest::newRow("搜索") << "search" << false << false; // a page: its requests are checked below
    QTest::newRow("自选股") << "watch" << true << false;
    QTest::newRow("内参") << "insider" << false << false;
    QTest::newRow("博客") << "blog" << true << false;
    QTest::newRow("视频") << "video" << false << false;
}

void TestDemoE2e::everyTabShowsData()
{
    QFETCH(QString, tab);
    QFETCH(bool, hasLists);
    QFETCH(bool, hasCharts);
    QVERIFY2(m_tabs.contains(tab), qPrintable(m_output));
    const TabLine t = m_tabs.value(tab);
    if (hasLists)
        QVERIFY2(t.lists > 0, "no list shown");
    if (hasCharts)
        QVERIFY2(t.charts > 0, "no chart shown");
    QVERIFY2(t.listsWithRows == t.lists, qPrintable(QString("lists without rows: " + t.empty)));
    QVERIFY2(t.chartsWithPoints == t.charts, qPrintable(QString("charts without points: " + t.empty)));
}

void TestDemoE2e::feedTreeHoldsItems()
{
    // Two roots, two folders and five feeds without a single item would be nine rows.
    QVERIFY2(m_tabs.value("blog").rows > 9, qPrintable(QString::number(m_tabs.value("blog").rows)));
}

void TestDemoE2e::picturesOfEveryTab()
{
    for (const QString &tab : m_tabs.keys()) {
        QImage picture(m_home.filePath("shots/" + tab + ".png"));
        QVERIFY2(!picture.isNull(), qPrintable(tab));
        QCOMPARE(picture.size(), QSize(1440, 900));
    }
}

void TestDemoE2e::searchAskedEverySource()
{
    // The search of one stock asks the money card, the rumours, the data centre and the pools.
    const QByteArray log = readAll(m_home.filePath("requests.log"));
    for (const char *asked : {"/1/Search.aspx?Code=600000", "SECURITY_CODE=%22600000%22",
                              "getPOOLforCode.asp?code=SH600000", "secid=1.600000"})
        QVERIFY2(log.contains(asked), asked);
}

void TestDemoE2e::nothingLeftThisMachine()
{
    // The demo's proxy is its own server: anything meant for another host would arrive there in
    // absolute form ("GET http://host/…") or as a tunnel ("CONNECT host:443").
    const QList<QByteArray> requests = readAll(m_home.filePath("requests.log")).split('\n');
    QVERIFY(requests.size() > 20);
    for (const QByteArray &request : requests) {
        if (request.isEmpty())
            continue;
        const QByteArray target = request.split(' ').value(1);
        QVERIFY2(target.startsWith('/'), request.constData());
    }
}

void TestDemoE2e::userFilesUntouched()
{
    QMap<QString, QByteArray> after = snapshot(m_home.path());
    for (auto it = after.begin(); it != after.end();) {
        const QString relative = QDir(m_home.path()).relativeFilePath(it.key());
        it = relative.startsWith("shots/") || relative == "requests.log" ? after.erase(it) : std::next(it);
    }
    QCOMPARE(after, m_userFilesBefore);
}

QTEST_MAIN(TestDemoE2e)
#include "test_demo_e2e.moc"
