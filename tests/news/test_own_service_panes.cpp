// The own web service's panes when there is no such service, or when it does not answer: a local
// page that says so, with a retry that works once the service answers and a link to 数据源状态.

#include "config.h"
#include "fixture_server.h"
#include "frame_good_news.h"
#include "frame_web.h"
#include "own_service_guard.h"
#include "own_service_page.h"
#include "shell.h"
#include "web_panels.h"
#include "web_test_support.h"

#include <QTest>
#include <QVBoxLayout>
#include <QWebEngineView>

namespace
{

struct Sheet {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QWidget *panel = nullptr;

    // Builds a top-level window of the given size whose only child is the factory's panel, laid
    // out with no margins so the panel fills it. The layout reparents the panel to the window, so
    // destroying the Sheet at the end of a test also deletes the panel.
    explicit Sheet(const PanelFactory &factory, QSize size = QSize(800, 500))
    {
        window->resize(size);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        // Tests cast this pointer to the pane type they expect and fail through QVERIFY if the
        // factory built another type.
        panel = factory(window.get());
        layout->addWidget(panel);
        // Shown before the test starts waiting, because the tests click links in the pane's page
        // and grab the window as a screenshot.
        window->show();
    }
};

// Runs script in the page and returns its visible text. While the document has no body yet it
// returns an empty string, so WaitUntil can poll it before the page has loaded.
QString bodyText(QWebEngineView *web)
{
    return RunJs(web, QStringLiteral("document.body ? document.body.innerText : ''")).toString();
}

// Installs a fresh config whose only set value is the service base. An empty base is what makes
// SiteUrl return nothing in noServiceSaysSo.
void useOwnService(const QString &base)
{
    TarselConfig c;
    c.ownServiceBase = base;
    TarselConfig::install(c);
}

} // namespace

class TestOwnServicePanes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Done once, before any test, so that the Left and Main panel factories can build web
        // panes.
        UseTemporaryDataFolder();
        RegisterWebPanels();
    }

    // The health hook set in noServiceSaysSo captures a local of that test by reference, so it is
    // cleared after every test before the local goes away.
    void cleanup() { Shell().showSourceHealth = nullptr; }

    void noticeIsEscaped()
    {
        // The names, the URL and the reason all carry markup or "&". Raw tags must not survive in
        // the notice, "a&b" must come out as "a&amp;b", and the retry and health links use the
        // tarsel: scheme.
        const QString html =
            OwnServiceNoticeHtml({QStringLiteral("<b>内参</b>"), QStringLiteral("a&b")},
                                 QStringLiteral("http://x.invalid/1/a?b=<c>"), QStringLiteral("<script>"));
        QVERIFY(!html.contains(QLatin1String("<b>")));
        QVERIFY(!html.contains(QLatin1String("<script>")));
        QVERIFY(html.contains(QLatin1String("a&amp;b")));
        QVERIFY(html.contains(QLatin1String("href=\"tarsel:retry\"")));
        QVERIFY(html.contains(QLatin1String("href=\"tarsel:health\"")));
    }

    void noServiceSaysSo()
    {
        useOwnService(QString());
        // With an empty base, SiteUrl builds no address for any page name. That is the state in
        // which the pane shows its local notice instead of loading.
        QVERIFY(SiteUrl(QStringLiteral("TarselCan.aspx")).isEmpty());
        Sheet insider(LeftPanelFactory(LeftTab::Insider), QSize(240, 500));
        auto *pane = qobject_cast<TFrameWeb *>(insider.panel);
        QVERIFY(pane);
        // Polls the page text rather than a load signal, since the notice is local HTML and not a
        // fetched page.
        QVERIFY(
            WaitUntil([&] { return bodyText(pane->MyWeb).contains(QStringLiteral("没有设置这个服务")); }));
        QVERIFY(bodyText(pane->MyWeb).contains(QStringLiteral("内参")));
        // Only runs when the screenshot folder variable is set. The 300 ms pause lets the page
        // paint before the window is grabbed.
        if (const QByteArray dir = qgetenv("TARSEL_SCREENSHOT_DIR"); !dir.isEmpty()) {
            Pause(300);
            insider.window->grab().save(QString::fromLocal8Bit(dir) +
                                        QStringLiteral("/insider_no_service.png"));
        }

        // The link opens the 数据源状态 window over the pane's window.
        QWidget *over = nullptr;
        Shell().showSourceHealth = [&](QWidget *parent) { over = parent; };
        QVERIFY(ClickSelector(pane->MyWeb, QStringLiteral("a[href=\"tarsel:health\"]")));
        QVERIFY(WaitUntil([&] { return over != nullptr; }));
        // The parent handed to the hook is the Sheet's top-level window, not the pane itself.
        QCOMPARE(over, insider.window.get());
    }

    void refusingServiceSaysWhyAndRetryLoads()
    {
        FixtureServer srv;
        QVERIFY(srv.start());
        // Starting and then stopping the server yields a local port that nothing listens on, so
        // the pane's request is refused at once rather than timing out.
        const quint16 port = srv.port();
        srv.stop();
        useOwnService(QStringLiteral("http://127.0.0.1:%1/1/").arg(port));

        Sheet vad(MainPanelFactory(MainTab::Vad));
        auto *frame = qobject_cast<TFrameGoodNews *>(vad.panel);
        QVERIFY(frame);
        // The guard marks the notice as shown, and its text then appears in the page.
        QVERIFY(WaitUntil([&] { return frame->Guard->NoticeShown(); }));
        QVERIFY(WaitUntil([&] { return bodyText(frame->MyWeb).contains(QStringLiteral("拒绝连接")); }));
        // The notice keeps the address of the failed page, with "&" escaped, so that retry knows
        // what to load.
        QVERIFY(frame->Guard->NoticeHtml().contains(QStringLiteral("/1/Message.htm?type=1&amp;code=")));

        // The service comes up; 重试 loads its page.
        QVERIFY(srv.start(port));
        // The restarted server listens on the same port, so the address kept in the notice now
        // answers with this body.
        ServeHtml(srv, "/1/Message.htm", "<html><body>rumours</body></html>");
        QVERIFY(ClickSelector(frame->MyWeb, QStringLiteral("a[href=\"tarsel:retry\"]")));
        // The loaded address is the unescaped form of the one in the notice; once it loads, the
        // guard no longer reports a notice.
        QVERIFY(WaitForPage(frame->MyWeb, srv.baseUrl() + QStringLiteral("/1/Message.htm?type=1&code=")));
        QVERIFY(!frame->Guard->NoticeShown());
        QCOMPARE(bodyText(frame->MyWeb).trimmed(), QStringLiteral("rumours"));
    }
};

QTEST_MAIN(TestOwnServicePanes)
#include "test_own_service_panes.moc"
