// The start page in the 浏览 tab against the fixture server: every section filled from recorded
// replies, a failing source named in its section, links that open panels, and no refresh while
// the page is hidden.

#include "config.h"
#include "fixture_files.h"
#include "fixture_server.h"
#include "frame_home.h"
#include "frame_web_ex.h"
#include "living_sources.h"
#include "shell.h"
#include "start_page_html.h"
#include "start_page_view.h"
#include "watch_codes.h"
#include "web_panels.h"
#include "web_test_support.h"

#include <QImage>
#include <QTest>
#include <QVBoxLayout>
#include <QWebEngineView>

namespace
{

// Each path both routes a recorded reply and serves as the key when requests are counted, so it
// has to equal the request the page sends.
const QByteArray kQuotes = "/list=sh000001,sz399001,sz399006,sh000688,sh000300,sh600000";
// Differs from kLosers only in po, the sort direction.
const QByteArray kGainers =
    "/api/qt/clist/get?pn=1&pz=100&po=1&np=1&fltt=2&invt=2&fid=f3&fs=m:0+t:6,m:0+t:80,"
    "m:1+t:2,m:1+t:23,m:0+t:81+s:2048&fields=f2,f3,f12,f14,f18";
const QByteArray kLosers = "/api/qt/clist/get?pn=1&pz=100&po=0&np=1&fltt=2&invt=2&fid=f3&fs=m:0+t:6,m:0+t:80,"
                           "m:1+t:2,m:1+t:23,m:0+t:81+s:2048&fields=f2,f3,f12,f14,f18";
// pz=5 asks for the five industries the page shows.
const QByteArray kIndustries =
    "/api/qt/clist/get?pn=1&pz=5&po=1&np=1&fltt=2&invt=2&fid=f62&fs=m:90+t:2&fields=f3,f14,f62";
const QByteArray kBreadth =
    "/api/qt/ulist.np/get?fltt=2&secids=1.000001,0.399106&fields=f6,f12,f104,f105,f106";

// Serves a recorded JSON reply from the eastmoney_push2 fixture folder with a UTF-8 JSON content
// type.
FixtureReply json(const char *file)
{
    return FixtureReply{
        .body = fixture_files::fixtureBytes(QStringLiteral("eastmoney_push2/") + QLatin1String(file)),
        .headers = {{"Content-Type", "application/json; charset=utf-8"}}};
}

// The panel is parented to the window, so the unique_ptr deletes both when the Sheet leaves its
// scope at the end of a test.
struct Sheet {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QWidget *panel = nullptr;

    explicit Sheet(const PanelFactory &factory)
    {
        window->resize(1100, 760);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        panel = factory(window.get());
        layout->addWidget(panel);
        window->show();
    }
};

void saveShot(QWidget *window, const char *name)
{
    // Screenshots are taken only when the environment variable is set; the 500 ms pause lets the
    // page draw first.
    if (const QByteArray dir = qgetenv("TARSEL_SCREENSHOT_DIR"); !dir.isEmpty()) {
        Pause(500);
        window->grab().toImage().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + QLatin1String(name));
    }
}

} // namespace

class TestStartPagePanel : public QObject
{
    Q_OBJECT

private:
    FixtureServer m_srv;

    void serveAll()
    {
        // The quote list is served as GBK plain text, unlike the JSON replies.
        m_srv.route(kQuotes,
                    FixtureReply{.body = fixture_files::fixtureBytes(QStringLiteral("sina/start_quotes.txt")),
                                 .headers = {{"Content-Type", "text/plain; charset=gbk"}}});
        m_srv.route(kGainers, json("clist_gainers.json"));
        m_srv.route(kLosers, json("clist_losers.json"));
        m_srv.route(kIndustries, json("clist_industries.json"));
        m_srv.route(kBreadth, json("ulist_breadth.json"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        UseTemporaryDataFolder();
        QVERIFY(m_srv.start());
        TarselConfig c;
        // The public site and the quote service both point at the local server, and the receive
        // timeout is 2 s.
        c.publicSiteRoot = m_srv.baseUrl() + QStringLiteral("/");
        c.setServiceBase(Service::SinaQuotes, m_srv.baseUrl());
        c.quoteSources = {QuoteSource::Sina};
        c.receiveTimeoutSeconds = 2;
        TarselConfig::install(c);

        LivingSources sources = LivingSources::Load(QString(), nullptr);
        LivingSources local;
        QString error;
        // Points the EastmoneyPush2 hosts at the local server with no minimum interval; it is
        // parsed against the bundled sources and merged into them before installing.
        const QByteArray localHosts = "{\"services\":{\"EastmoneyPush2\":{\"hosts\":[\"" +
                                      m_srv.baseUrl().toUtf8() + "\"],\"headers\":[],\"minIntervalMs\":0}}}";
        QVERIFY2(local.Parse(localHosts, &error, &sources), qPrintable(error));
        sources.MergeFrom(local);
        LivingSources::Install(sources);

        // The list includes 0600000, so the watch list has a row to show.
        WatchCodes().Reset({QStringLiteral("hf_CL"), QStringLiteral("hf_GC"), QStringLiteral("gz"),
                            QStringLiteral("0600000")});
        RegisterWebPanels();
    }

    // Runs after each test; the shell hooks from linksOpenPanels capture locals by reference and
    // must not outlive that test.
    void cleanup()
    {
        m_srv.clearRequests();
        Shell().searchStock = nullptr;
        Shell().showMainTab = nullptr;
    }

    void everySectionFills()
    {
        serveAll();
        Sheet home(MainPanelFactory(MainTab::Browse));
        TStartPageView *start = FrameHome->StartPage();
        QVERIFY(start);
        // Waits first for a completed cycle and then for the HTML to lose every loading text,
        // since the sections are drawn after the figures arrive.
        QVERIFY(WaitUntil([&] { return !start->Figures().updated.isEmpty(); }, 10000));
        QVERIFY(WaitUntil([&] { return !start->Html().contains(StartLoadingText()); }, 3000));
        const QString html = start->Html();
        for (const char *shown : {"上证指数", "沪深300", "+20.00", "东方财富", "同方股份", "半导体",
                                  "59.30亿", "3300", "1.20万亿", "浦发银行", "无数据"})
            QVERIFY2(html.contains(QString::fromUtf8(shown)), shown);
        QVERIFY(!html.contains(QStringLiteral("数据源无响应")));
        // The page in the browser is that text.
        QVERIFY(WaitUntil([&] {
            return RunJs(FrameHome->Browser(), QStringLiteral("document.body ? document.body.innerText : ''"))
                .toString()
                .contains(QStringLiteral("主力净流入行业"));
        }));
        // After the first fill the page keeps refreshing while it is shown.
        QVERIFY(start->Refreshing());
        saveShot(home.window.get(), "start_page.png");
    }

    void failingSectionSaysWhy()
    {
        serveAll();
        // Only the industry request fails, so only that section names the failure, while the
        // others keep their figures.
        m_srv.route(kIndustries, FixtureReply{.status = 503});
        Sheet home(MainPanelFactory(MainTab::Browse));
        TStartPageView *start = FrameHome->StartPage();
        QVERIFY(WaitUntil([&] { return !start->Figures().updated.isEmpty(); }, 10000));
        QVERIFY(WaitUntil([&] { return start->Html().contains(QStringLiteral("数据源无响应")); }, 3000));
        const QString html = start->Html();
        QVERIFY(html.contains(QStringLiteral("数据源无响应: eastmoney (HTTP 503)")));
        QVERIFY(html.contains(QStringLiteral("东方财富")));
        QVERIFY(html.contains(QStringLiteral("上证指数")));
    }

    void everyServiceRefusing()
    {
        // Starting and then stopping a server yields an address with nothing listening, so every
        // connection to it is refused.
        FixtureServer closed;
        QVERIFY(closed.start());
        const QString refused = closed.baseUrl();
        closed.stop();
        TarselConfig c = TarselConfig::current();
        c.setServiceBase(Service::SinaQuotes, refused);
        TarselConfig::install(c);
        LivingSources sources = LivingSources::Load(QString(), nullptr);
        LivingSources local;
        QString error;
        QVERIFY(local.Parse("{\"services\":{\"EastmoneyPush2\":{\"hosts\":[\"" + refused.toUtf8() +
                                "\"],\"headers\":[],\"minIntervalMs\":0}}}",
                            &error, &sources));
        sources.MergeFrom(local);
        // Kept so the installed sources can be restored at the end; the config is restored the
        // same way.
        const std::shared_ptr<const LivingSources> before = LivingSources::Current();
        LivingSources::Install(sources);

        Sheet home(MainPanelFactory(MainTab::Browse));
        TStartPageView *start = FrameHome->StartPage();
        QVERIFY(WaitUntil([&] { return !start->Figures().updated.isEmpty(); }, 15000));
        // With both services refused, six sections each show the failure text.
        QVERIFY(WaitUntil([&] { return start->Html().count(QStringLiteral("数据源无响应")) == 6; }, 3000));
        QVERIFY(start->Html().contains(QStringLiteral("sina (拒绝连接)")));
        saveShot(home.window.get(), "start_page_refused.png");

        c.setServiceBase(Service::SinaQuotes, m_srv.baseUrl());
        TarselConfig::install(c);
        LivingSources::Install(*before);
    }

    void linksOpenPanels()
    {
        serveAll();
        QString searched;
        // The hooks record what the page asks for instead of opening any panel.
        QList<MainTab> tabs;
        Shell().searchStock = [&](const QString &code) { searched = code; };
        Shell().showMainTab = [&](MainTab tab, bool) { tabs.append(tab); };
        Sheet home(MainPanelFactory(MainTab::Browse));
        TStartPageView *start = FrameHome->StartPage();
        QVERIFY(WaitUntil([&] { return !start->Figures().updated.isEmpty(); }, 10000));
        Pause(500); // the last sections are drawn
        QVERIFY(WaitUntil([&] {
            return RunJs(FrameHome->Browser(),
                         QStringLiteral("!!document.querySelector('a[href=\"tarsel:stock/300059\"]')"))
                .toBool();
        }));
        // A stock link passes its code to searchStock and a tab link passes its tab to
        // showMainTab.
        QVERIFY(ClickSelector(FrameHome->Browser(), QStringLiteral("a[href=\"tarsel:stock/300059\"]")));
        QVERIFY(WaitUntil([&] { return searched == QStringLiteral("300059"); }));
        QVERIFY(ClickSelector(FrameHome->Browser(), QStringLiteral("a[href=\"tarsel:tab/money\"]")));
        QVERIFY(WaitUntil([&] { return tabs.contains(MainTab::Money); }));
        QVERIFY(start->Showing()); // the page stayed
    }

    void hiddenPageIsNotRefreshed()
    {
        serveAll();
        QWidget window;
        window.resize(800, 600);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        QWebEngineView *web = NewWebEx(&window, QString());
        auto *start = new TStartPageView(web, 400);
        window.show();
        start->Show();
        // Waits for a second quote request, which shows that refreshing repeats while the page is
        // visible.
        QVERIFY(WaitForRequest(m_srv, kQuotes, 2, 5000)); // refreshes while visible

        start->SetVisible(false);
        // After the pause the count is taken, and 1500 ms later it must still be the same.
        Pause(600); // a cycle under way ends
        const int hidden = RequestCount(m_srv, kQuotes);
        Pause(1500);
        QCOMPARE(RequestCount(m_srv, kQuotes), hidden);

        start->SetVisible(true); // at once when shown again
        QVERIFY(WaitForRequest(m_srv, kQuotes, hidden + 1, 3000));
        delete start;
    }

    void siteHomeRestoresThePublicPage()
    {
        ServeHtml(m_srv, "/nn.htm", "<html><body>site</body></html>");
        TarselConfig c = TarselConfig::current();
        // With the site as home no start page is made, the browser loads the public page and no
        // quote request is sent; the setting is reset afterwards.
        c.homeIsSite = true;
        TarselConfig::install(c);
        Sheet home(MainPanelFactory(MainTab::Browse));
        QVERIFY(!FrameHome->StartPage());
        QVERIFY(WaitForPage(FrameHome->Browser(), m_srv.baseUrl() + QStringLiteral("/nn.htm")));
        Pause(300);
        QCOMPARE(RequestCount(m_srv, kQuotes), 0);
        c.homeIsSite = false;
        TarselConfig::install(c);
    }
};

QTEST_MAIN(TestStartPagePanel)
#include "test_start_page_panel.moc"
