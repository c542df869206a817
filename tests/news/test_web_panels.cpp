// The web panels of the main window: the home browser, the vad page and the insider page.

#include "fixture_server.h"
#include "frame_good_news.h"
#include "frame_home.h"
#include "frame_web.h"
#include "frame_web_ex.h"
#include "shell.h"
#include "web_panels.h"
#include "web_test_support.h"

#include <QAction>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEngineView>

namespace
{

// A shown window holding what a factory builds, as the main window's sheet would.
struct Sheet {
    // The window owns the panel through the layout, so destroying the Sheet also destroys the
    // panel.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QWidget *panel = nullptr;

    // Showing the window lets the panel receive its first paint, which some panels wait for.
    Sheet(const PanelFactory &factory, QSize size)
    {
        window->resize(size);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        panel = factory(window.get());
        layout->addWidget(panel);
        window->show();
    }
};

// Closes the next message box and hands back its text.
QString closeNextMessageBox(const std::function<void()> &action)
{
    // A timer polls every 20 ms for an active modal message box; when one is found, its text is
    // saved and the box is accepted.
    QString text;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            text = box->text();
            box->accept();
        }
    });
    poll.start();
    // A modal box runs its own event loop inside action(), so the timer still fires while action()
    // is blocked; if no box appears, the returned text stays empty.
    action();
    return text;
}

} // namespace

class TestWebPanels : public QObject
{
    Q_OBJECT

private:
    FixtureServer m_srv;

    QString url(const char *path) const { return m_srv.baseUrl() + QString::fromLatin1(path); }

    // The Browse factory builds the home panel, which the tests then reach through the global
    // FrameHome.
    std::unique_ptr<Sheet> newHome()
    {
        auto sheet = std::make_unique<Sheet>(MainPanelFactory(MainTab::Browse), QSize(1008, 700));
        return sheet;
    }

private Q_SLOTS:
    void initTestCase()
    {
        UseTemporaryDataFolder();
        QVERIFY(m_srv.start());
        InstallSiteConfig(m_srv);
        ServeSitePage(m_srv, "/nn.htm", QStringLiteral("nn.htm"));
        ServeSitePage(m_srv, "/1/TarselCan.aspx", QStringLiteral("1/TarselCan.aspx"));
        ServeSitePage(m_srv, "/1/Message.htm", QStringLiteral("1/Message.htm"));
        ServeSitePage(m_srv, "/1/news1.htm", QStringLiteral("1/news1.htm"));
        ServeHtml(m_srv, "/1/Thanks.aspx", "<html><body>thanks</body></html>");
        ServeHtml(m_srv, "/1/Look.aspx", "<html><body>look</body></html>");
        RegisterWebPanels();
    }

    // Request counts are kept per test, so WaitForRequest counts below start from zero.
    void cleanup() { m_srv.clearRequests(); }

    // The browser (and the web engine under it) waits for the pane's first paint, with a white
    // pane meanwhile; whatever asks for it sooner builds it then, and the address is not lost.
    void homeBrowserWaitsForFirstPaint_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("expected");
        // With nothing opened before the first paint, the browser loads the home page.
        QTest::newRow("painted first") << QString() << url("/nn.htm");
        QTest::newRow("opened from a panel") << url("/1/Thanks.aspx") << url("/1/Thanks.aspx");
    }

    void homeBrowserWaitsForFirstPaint()
    {
        QFETCH(QString, before);
        QFETCH(QString, expected);
        QWidget window;
        window.resize(1008, 700);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(MainPanelFactory(MainTab::Browse)(&window));
        // Before the window is shown there is no web view yet, only a white blank pane.
        QVERIFY(!FrameHome->MyWeb);
        auto *blank = FrameHome->findChild<QWidget *>(QStringLiteral("HomeBlank"));
        QVERIFY(blank);
        QCOMPARE(blank->palette().color(QPalette::Window), QColor(Qt::white));
        if (!before.isEmpty()) {
            // Opening an address before the first paint builds the view at once, and that address
            // is loaded in place of the home page.
            OpenInBrowser(before);
            QVERIFY(FrameHome->MyWeb);
        }
        window.show();
        QVERIFY(WaitUntil([] { return FrameHome->MyWeb != nullptr; }));
        // After the first paint the blank pane is gone.
        QVERIFY(!FrameHome->findChild<QWidget *>(QStringLiteral("HomeBlank")));
        QCOMPARE(WebExOf(FrameHome->MyWeb)->objectName(), QStringLiteral("WebEx2"));
        QVERIFY(WaitForPage(FrameHome->MyWeb, expected));
    }

    void homeShowsHomePage()
    {
        auto home = newHome();
        QCOMPARE(home->panel, static_cast<QWidget *>(FrameHome));
        QVERIFY(WaitForPage(FrameHome->Browser(), url("/nn.htm")));
        QCOMPARE(RunJs(FrameHome->Browser(), QStringLiteral("document.getElementById('banner').textContent"))
                     .toString(),
                 QStringLiteral("Tarsel 财经导航"));

        // Painted: the banner's red shows in a grab of the window.
        QImage shot;
        // The banner colour, probed 4 px inside the browser's top-left corner.
        const QRgb banner = qRgb(0xc0, 0x39, 0x2b);
        const bool painted = WaitUntil(
            [&] {
                shot = home->window->grab().toImage();
                const QPoint probe = FrameHome->Browser()->mapTo(home->window.get(), QPoint(4, 4));
                return shot.pixel(probe) == banner;
            },
            10000);
        // The grab is saved before the check, so a failing run still leaves its screenshot.
        if (const QByteArray dir = qgetenv("TARSEL_SCREENSHOT_DIR"); !dir.isEmpty())
            shot.save(QString::fromLocal8Bit(dir) + QStringLiteral("/home_browser.png"));
        QVERIFY(painted);
    }

    void toolBarBackAndForwardFollowHistory()
    {
        auto home = newHome();
        QVERIFY(WaitForPage(FrameHome->Browser(), url("/nn.htm")));
        // The home page's request count is taken now, so the Home button's fetch can be told apart
        // from a page served out of history.
        const int before = RequestCount(m_srv, "/nn.htm");
        FrameHome->btnBack->click(); // no history: nothing happens
        Pause(300);
        QCOMPARE(FrameHome->Browser()->url().toString(), url("/nn.htm"));

        OpenInBrowser(url("/1/Thanks.aspx"));
        QVERIFY(WaitForPage(FrameHome->Browser(), url("/1/Thanks.aspx")));
        FrameHome->btnBack->click();
        QVERIFY(WaitForPage(FrameHome->Browser(), url("/nn.htm")));
        FrameHome->btnForward->click();
        QVERIFY(WaitForPage(FrameHome->Browser(), url("/1/Thanks.aspx")));
        FrameHome->btnRefresh->click();
        // Refresh fetches the page again, giving a second request.
        QVERIFY(WaitForRequest(m_srv, "/1/Thanks.aspx", 2));
        FrameHome->btnHome->click();
        QVERIFY(WaitForRequest(m_srv, "/nn.htm", before + 1));
        QVERIFY(WaitForPage(FrameHome->Browser(), url("/nn.htm")));
    }

    void helpOpensTheBundledPage()
    {
        auto home = newHome();
        QVERIFY(WaitForPage(FrameHome->Browser(), url("/nn.htm")));
        FrameHome->btnHelp->click();
        QVERIFY(WaitUntil([] { return FrameHome->Browser()->url().isLocalFile(); }));
        QVERIFY(FrameHome->Browser()->url().toLocalFile().endsWith(QStringLiteral("/help.html")));
        QVERIFY(WaitUntil([] { return FrameHome->Browser()->title() == QStringLiteral("Tarsel 帮助"); }));
        QVERIFY(RunJs(FrameHome->Browser(), QStringLiteral("document.body.innerText"))
                    .toString()
                    .contains(QStringLiteral("把服务指向别处")));
    }

    void searchSendsTypedTextEncoded_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("target");
        // An empty box still sends a fixed query value, not an empty one.
        QTest::newRow("empty box") << QString() << QByteArray("/1/Look.aspx?S=%5E_%5E");
        // Typed Chinese is sent as UTF-8, percent-encoded.
        QTest::newRow("chinese") << QStringLiteral("茅台") << QByteArray("/1/Look.aspx?S=%E8%8C%85%E5%8F%B0");
    }

    void searchSendsTypedTextEncoded()
    {
        QFETCH(QString, typed);
        QFETCH(QByteArray, target);
        auto home = newHome();
        QVERIFY(WaitForPage(FrameHome->Browser(), url("/nn.htm")));
        FrameHome->edtSearch->setText(typed);
        FrameHome->btnSearch->click();
        QVERIFY(WaitForRequest(m_srv, target));
    }

    void queryChecksTheCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QByteArray>("target");
        // A rejected code still reloads the current tab's address, which the test counts as a new
        // request.
        const QByteArray currentTab = "/1/Message.htm?type=2&code=";
        QTest::newRow("empty") << QString() << QStringLiteral("股票代码必须为六位数字!") << currentTab;
        QTest::newRow("five digits") << QStringLiteral("12345") << QStringLiteral("股票代码必须为六位数字!")
                                     << currentTab;
        QTest::newRow("not a number")
            << QStringLiteral("12345a") << QStringLiteral("股票代码必须为数字!") << currentTab;
        QTest::newRow("valid code") << QStringLiteral("600000") << QString()
                                    << QByteArray("/1/Message.htm?type=4&code=600000");
    }

    void queryChecksTheCode()
    {
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(QByteArray, target);
        Sheet vad(MainPanelFactory(MainTab::Vad), QSize(800, 500));
        auto *frame = qobject_cast<TFrameGoodNews *>(vad.panel);
        QVERIFY(frame);
        // The vad panel starts on type 1; switching to the second tab loads type 2.
        QVERIFY(WaitForPage(frame->MyWeb, url("/1/Message.htm?type=1&code=")));
        frame->sTabControl1->setCurrentIndex(1);
        QVERIFY(WaitForPage(frame->MyWeb, url("/1/Message.htm?type=2&code=")));
        const int before = RequestCount(m_srv, target);

        frame->edtEx->setText(code);
        // An empty expected message means no box should appear for a valid code.
        QCOMPARE(closeNextMessageBox([&] { frame->btnQuery->click(); }), message);
        QVERIFY(WaitForRequest(m_srv, target, before + 1));
        QVERIFY(WaitForPage(frame->MyWeb, m_srv.baseUrl() + QString::fromLatin1(target)));
    }

    void insiderNewWindowShowsInBrowseTab()
    {
        QList<MainTab> shown;
        // Replaced so that each request to show a main tab is recorded instead of acted on; it is
        // reset at the end.
        Shell().showMainTab = [&](MainTab tab, bool) { shown.append(tab); };
        auto home = newHome();
        QVERIFY(WaitForPage(FrameHome->Browser(), url("/nn.htm")));
        Sheet insider(LeftPanelFactory(LeftTab::Insider), QSize(235, 500));
        auto *pane = qobject_cast<TFrameWeb *>(insider.panel);
        QVERIFY(pane);
        QVERIFY(WaitForPage(pane->MyWeb, url("/1/TarselCan.aspx")));
        // The insider page keeps its text from being selected.
        QCOMPARE(
            RunJs(pane->MyWeb, QStringLiteral("getComputedStyle(document.body).webkitUserSelect")).toString(),
            QStringLiteral("none"));

        QVERIFY(ClickElement(pane->MyWeb, QStringLiteral("news1")));
        QVERIFY(WaitForPage(FrameHome->Browser(), url("/1/news1.htm")));
        // The click asked for exactly one tab switch, to Browse.
        QCOMPARE(shown, QList<MainTab>{MainTab::Browse});
        QCOMPARE(pane->MyWeb->url().toString(), url("/1/TarselCan.aspx"));

        OpenInBrowser(url("/1/Thanks.aspx"));
        QVERIFY(WaitForPage(FrameHome->Browser(), url("/1/Thanks.aspx")));
        // Opening an address in the browser also asks to show a tab, so the count reaches 2.
        QCOMPARE(shown.size(), 2);
        Shell().showMainTab = nullptr;
    }
};

QTEST_MAIN(TestWebPanels)
#include "test_web_panels.moc"
