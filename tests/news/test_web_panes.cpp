// The reusable browser panes and the page helpers, on pages of the fixture server.

#include "browser_helpers.h"
#include "fixture_server.h"
#include "frame_web.h"
#include "frame_web_ex.h"
#include "http_fetch.h"
#include "web_test_support.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <QWebEngineView>

namespace
{

// Each element has a fixed height and the body has no margin, so ClickElement finds a nonzero box
// to hit at its middle. The link opens with target _blank; the button calls window.open 2000 ms
// after the click, later than the one second after input that the PopupAllowed rows accept. The
// input box takes typed keys in the key and rest tests.
const QByteArray kLinksPage =
    "<html><body style='margin:0'>"
    "<a id=popup href='/target.htm' target='_blank' style='display:block;height:40px'>new window</a>"
    "<button id=late style='display:block;height:40px' "
    "onclick=\"setTimeout(function(){window.open('/late.htm')},2000)\">later</button>"
    "<input id=box style='display:block;height:30px'>"
    "</body></html>";

} // namespace

// Every test builds its window in m_window, which cleanup destroys after each test or data row;
// the server and its routes last the whole run and only its request log is cleared.
class TestWebPanes : public QObject
{
    Q_OBJECT

private:
    FixtureServer m_srv;
    // Owns the current test's top-level window; assigning a new one destroys the previous window
    // and its panes.
    std::unique_ptr<QWidget> m_window;

    // Paths start with a slash and are joined to baseUrl as text; the result is compared as text
    // with the view's url, so it must have the same form.
    QString url(const char *path) const { return m_srv.baseUrl() + QString::fromLatin1(path); }

    // A shown window holding one full pane.
    TFrameWebEx *newPane(const QString &address)
    {
        m_window = std::make_unique<QWidget>();
        m_window->resize(600, 400);
        // NewWebEx places a full pane in the window; WebExOf gives back that pane, whose MyWeb,
        // N2, N3 and Go the tests use.
        QWebEngineView *web = NewWebEx(m_window.get(), address);
        m_window->show();
        return WebExOf(web);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Done first, before any pane exists, so every browser profile of this run uses the
        // temporary folder.
        UseTemporaryDataFolder();
        // A failure here fails the whole run, since every test loads pages from this server.
        QVERIFY(m_srv.start());
        InstallSiteConfig(m_srv);
        ServeHtml(m_srv, "/links.htm", kLinksPage);
        // Each page's title and body are its own path, so "/a.htm" is titled "/a.htm"; the
        // OpenInIeWindow test waits on that title.
        for (const char *page : {"/target.htm", "/late.htm", "/a.htm", "/b.htm"})
            ServeHtml(m_srv, page,
                      QByteArray("<html><head><title>") + page + "</title></head><body>" + page +
                          "</body></html>");
        // A 404 that still has a body, so a blank result shows the body "gone" was not displayed.
        m_srv.route("/missing.htm", FixtureReply{.status = 404, .body = "<html>gone</html>"});
    }

    void cleanup()
    {
        m_window.reset();
        // Clearing the log lets requests().first() and the isEmpty checks see only the current
        // test's requests.
        m_srv.clearRequests();
    }

    void clickedNewWindowLinkOpensInSamePane()
    {
        TFrameWebEx *pane = newPane(url("/links.htm"));
        QVERIFY(WaitForPage(pane->MyWeb, url("/links.htm")));
        // The first recorded request is the page load itself, which works only because cleanup
        // clears the log between tests.
        QCOMPARE(m_srv.requests().first().header("User-Agent"), QByteArray(kTarselUserAgent));
        // Counted after the load, so only windows opened by the click could change the number.
        const int windows = QApplication::topLevelWidgets().size();

        QVERIFY(ClickElement(pane->MyWeb, QStringLiteral("popup")));
        QVERIFY(WaitForPage(pane->MyWeb, url("/target.htm")));
        QCOMPARE(QApplication::topLevelWidgets().size(), windows);
    }

    void scriptWindowTwoSecondsAfterClickGetsNothing()
    {
        TFrameWebEx *pane = newPane(url("/links.htm"));
        QVERIFY(WaitForPage(pane->MyWeb, url("/links.htm")));
        QVERIFY(ClickElement(pane->MyWeb, QStringLiteral("late")));
        // The window.open fires at 2000 ms; pausing 2600 ms leaves 600 ms for any navigation or
        // request to show up.
        Pause(2600);
        QCOMPARE(pane->MyWeb->url().toString(), url("/links.htm"));
        QCOMPARE(RequestCount(m_srv, "/late.htm"), 0);
    }

    // Unlike the full pane, a plain pane from NewWeb is expected to open a target _blank link in a
    // top-level window named TarselBrowserWindow, while its own page stays.
    void plainPaneOpensClickedNewWindowSeparately()
    {
        m_window = std::make_unique<QWidget>();
        m_window->resize(400, 300);
        QWebEngineView *web = NewWeb(m_window.get(), url("/links.htm"));
        m_window->show();
        QVERIFY(WaitForPage(web, url("/links.htm")));
        QVERIFY(ClickElement(web, QStringLiteral("popup")));
        QWidget *opened = nullptr;
        QVERIFY(WaitUntil([&] {
            // The loop keeps the last matching window, so opened stays null until such a window
            // exists.
            for (QWidget *w : QApplication::topLevelWidgets())
                opened = w->objectName() == QLatin1String("TarselBrowserWindow") ? w : opened;
            return opened != nullptr;
        }));
        QCOMPARE(web->url().toString(), url("/links.htm"));
        QVERIFY(WaitForPage(opened->findChild<QWebEngineView *>(), url("/target.htm")));
        // Deleted by hand because m_window does not own it and cleanup would leave it open.
        delete opened;
    }

    void ctrlNAndWindowCloseChangeNothing()
    {
        TFrameWebEx *pane = newPane(url("/links.htm"));
        QVERIFY(WaitForPage(pane->MyWeb, url("/links.htm")));
        // The listener records every single-character key, and Ctrl+N also reports "n", so a
        // result of exactly "a" shows the Ctrl+N never reached the page.
        RunJs(pane->MyWeb, QStringLiteral("window.keys='';document.addEventListener('keydown',"
                                          "function(e){if(e.key.length==1)window.keys+=e.key;});"));
        // Clicking the box gives the page keyboard focus, so the keys go to the document.
        QVERIFY(ClickElement(pane->MyWeb, QStringLiteral("box")));
        QTest::keyClick(pane->MyWeb->focusProxy(), Qt::Key_N, Qt::ControlModifier);
        QTest::keyClick(pane->MyWeb->focusProxy(), Qt::Key_A);
        // The page saw the plain key but never the Ctrl+N.
        QVERIFY(WaitUntil([&] {
            return RunJs(pane->MyWeb, QStringLiteral("window.keys")).toString() == QLatin1String("a");
        }));

        // A script asking to close its window; 300 ms later the pane must still be visible and on
        // the same page.
        RunJs(pane->MyWeb, QStringLiteral("window.close()"));
        Pause(300);
        QVERIFY(pane->isVisible());
        QCOMPARE(pane->MyWeb->url().toString(), url("/links.htm"));
    }

    void historyItemsFollowNavigation()
    {
        // Starting with no address, the test expects both N2 and N3 disabled.
        TFrameWebEx *pane = newPane(QString());
        QVERIFY(!pane->N2->isEnabled());
        QVERIFY(!pane->N3->isEnabled());

        pane->Go(url("/a.htm"));
        QVERIFY(WaitForPage(pane->MyWeb, url("/a.htm")));
        QVERIFY(!pane->N2->isEnabled()); // the first page has nothing behind it
        pane->Go(url("/b.htm"));
        QVERIFY(WaitForPage(pane->MyWeb, url("/b.htm")));
        // Polled instead of read at once, as the action state may change after WaitForPage has
        // already returned.
        QVERIFY(WaitUntil([&] { return pane->N2->isEnabled(); }));
        QVERIFY(!pane->N3->isEnabled());

        // Triggering N2 is expected to go back to a.htm, enabling N3 and disabling N2; N3 then
        // returns to b.htm and swaps them again.
        pane->N2->trigger();
        QVERIFY(WaitForPage(pane->MyWeb, url("/a.htm")));
        QVERIFY(WaitUntil([&] { return pane->N3->isEnabled(); }));
        QVERIFY(!pane->N2->isEnabled());

        pane->N3->trigger();
        QVERIFY(WaitForPage(pane->MyWeb, url("/b.htm")));
        QVERIFY(WaitUntil([&] { return pane->N2->isEnabled(); }));
        QVERIFY(!pane->N3->isEnabled());
    }

    void failedLoadLeavesBlankPage_data()
    {
        QTest::addColumn<bool>("plainPane");
        QTest::addColumn<QString>("address");
        // A port that just stopped listening refuses the connection.
        FixtureServer closed;
        closed.start();
        const QString refused = closed.baseUrl() + QStringLiteral("/x.htm");
        closed.stop();
        QTest::newRow("full pane, refused") << false << refused;
        QTest::newRow("full pane, http 404") << false << url("/missing.htm");
        QTest::newRow("plain pane, refused") << true << refused;
        QTest::newRow("plain pane, http 404") << true << url("/missing.htm");
    }

    // Both pane kinds first show a.htm, so a failed load shows up as a change; either kind must
    // end on about:blank with empty text, neither an engine error page nor the 404 body.
    void failedLoadLeavesBlankPage()
    {
        QFETCH(bool, plainPane);
        QFETCH(QString, address);
        m_window = std::make_unique<QWidget>();
        m_window->resize(400, 300);
        QWebEngineView *web =
            plainPane ? NewWeb(m_window.get(), url("/a.htm")) : NewWebEx(m_window.get(), url("/a.htm"));
        m_window->show();
        QVERIFY(WaitForPage(web, url("/a.htm")));
        if (plainPane)
            WebPaneOf(web)->Go(address);
        else
            WebExOf(web)->Go(address);
        QVERIFY(WaitForPage(web, QStringLiteral("about:blank")));
        // The script returns an empty string when there is no body, so a missing body also passes.
        QCOMPARE(RunJs(web, QStringLiteral("document.body ? document.body.innerText : ''")).toString(),
                 QString());
    }

    // With two labels already in the parent, the new pane is expected to be named WebEx3, matching
    // WebExName(2) in the rules test, and added to the layout after them at index 2.
    void paneNamedAfterControlsAlreadyInParent()
    {
        QWidget parent;
        auto *layout = new QVBoxLayout(&parent);
        layout->addWidget(new QLabel(QStringLiteral("one")));
        layout->addWidget(new QLabel(QStringLiteral("two")));
        QWebEngineView *web = NewWebEx(&parent, QString());
        TFrameWebEx *pane = WebExOf(web);
        QVERIFY(pane);
        QCOMPARE(pane->objectName(), QStringLiteral("WebEx3"));
        QCOMPARE(pane->parentWidget(), &parent);
        QCOMPARE(layout->indexOf(pane), 2);
    }

    void showHtmlKeepsChineseTextWithoutAddress()
    {
        TFrameWebEx *pane = newPane(QString());
        // The spy exists before ShowHtml, so its loadFinished cannot be missed.
        QSignalSpy loaded(pane->MyWeb, &QWebEngineView::loadFinished);
        ShowHtml(pane->MyWeb, QStringLiteral("<html><body><p id=t>请稍等...沪深股市</p></body></html>"));
        QVERIFY(loaded.wait(10000));
        QCOMPARE(RunJs(pane->MyWeb, QStringLiteral("document.getElementById('t').textContent")).toString(),
                 QStringLiteral("请稍等...沪深股市"));
        // The HTML is shown without an http address, and the server log stays empty.
        QVERIFY(!pane->MyWeb->url().scheme().startsWith(QStringLiteral("http")));
        QVERIFY(m_srv.requests().isEmpty());

        // Not a browser: nothing is shown, in it or in a window of its own, and nothing is fetched.
        QLabel notABrowser(QStringLiteral("before"));
        const int windows = int(QApplication::topLevelWidgets().size());
        // A widget that is not a browser, and a null pointer, must each be left alone: no text
        // change, no child, no new window, no request.
        ShowHtml(&notABrowser, QStringLiteral("<p>x</p>"));
        ShowHtml(nullptr, QStringLiteral("<p>x</p>"));
        // Lets any deferred window creation run before the count is compared.
        QCoreApplication::processEvents();
        QCOMPARE(notABrowser.text(), QStringLiteral("before"));
        QVERIFY(notABrowser.children().isEmpty());
        QCOMPARE(int(QApplication::topLevelWidgets().size()), windows);
        QVERIFY(m_srv.requests().isEmpty());
    }

    void openInIeWindowIsBareWindowLivingOnItsOwn()
    {
        // A QPointer, so the deletion after close can be seen as the pointer becoming null.
        QPointer<QWidget> window = OpenInIeWindow(url("/a.htm"));
        QVERIFY(window);
        QVERIFY(window->isWindow());
        QVERIFY(window->testAttribute(Qt::WA_DeleteOnClose));
        QCOMPARE(window->size(), QSize(800, 600));
        QCOMPARE(window->pos(), QPoint(0, 0));
        QVERIFY(WaitForRequest(m_srv, "/a.htm"));
        // The title comes from the served page, proving the window loaded it.
        QVERIFY(WaitUntil([&] { return window->windowTitle() == QLatin1String("/a.htm"); }));
        window->close();
        QTRY_VERIFY(window.isNull()); // QTest's wait runs the deferred deletion
    }

    // A pane on a tab that the user leaves: its page rests after a while hidden and is back, the
    // same page, when the tab shows again; only a discarded page is loaded again.
    void hiddenPaneRestsAndComesBackWhenShown_data()
    {
        // Stored as an int and cast back with State(restsAs) where compared.
        QTest::addColumn<int>("restsAs"); // QWebEnginePage::LifecycleState while hidden
        QTest::addColumn<bool>("typedInto");
        QTest::addColumn<bool>("loadedAgain");
        using State = QWebEnginePage::LifecycleState;
        QTest::newRow("shown again at once") << int(State::Active) << false << false;
        QTest::newRow("hidden a while: frozen") << int(State::Frozen) << false << false;
        QTest::newRow("hidden long: discarded") << int(State::Discarded) << false << true;
        QTest::newRow("typed input is never discarded") << int(State::Frozen) << true << false;
    }

    void hiddenPaneRestsAndComesBackWhenShown()
    {
        QFETCH(int, restsAs);
        QFETCH(bool, typedInto);
        QFETCH(bool, loadedAgain);
        using State = QWebEnginePage::LifecycleState;
        // The variable is read when the pane is created, so it is set just around NewWebEx and
        // removed at once, before later panes could see it.
        qputenv("TARSEL_PAGE_REST", "300,1500");
        auto tabs = std::make_unique<QTabWidget>();
        tabs->resize(500, 400);
        auto *sheet = new QWidget;
        auto *layout = new QVBoxLayout(sheet);
        layout->setContentsMargins(0, 0, 0, 0);
        QWebEngineView *web = NewWebEx(sheet, url("/links.htm"));
        qunsetenv("TARSEL_PAGE_REST");
        tabs->addTab(sheet, QStringLiteral("pane"));
        // A second tab, so switching to index 1 hides the pane's tab.
        tabs->addTab(new QWidget, QStringLiteral("other"));
        tabs->show();
        QVERIFY(WaitForPage(web, url("/links.htm")));
        if (typedInto) {
            QVERIFY(ClickElement(web, QStringLiteral("box")));
            // The typed digits are waited for in the box, so the page has user input before the
            // tab is left.
            QTest::keyClicks(web->focusProxy(), QStringLiteral("600000"));
            QVERIFY(WaitUntil([&] {
                return RunJs(web, QStringLiteral("document.getElementById('box').value")) ==
                       QStringLiteral("600000");
            }));
        }
        // A mark of this document: a document loaded again has none.
        QCOMPARE(RunJs(web, QStringLiteral("window.restMark = 7")).toInt(), 7);

        tabs->setCurrentIndex(1);
        // The Active row leaves the tab for only 50 ms and expects no change; the other rows wait
        // until the page reaches the expected state.
        if (State(restsAs) == State::Active)
            Pause(50);
        else
            QVERIFY(WaitUntil([&] { return web->page()->lifecycleState() == State(restsAs); }));
        if (typedInto)
            Pause(2500); // well past the time a page without input is discarded
        QCOMPARE(int(web->page()->lifecycleState()), restsAs);

        tabs->setCurrentIndex(0);
        // Checked without waiting: showing the tab is expected to make the page active at once.
        QCOMPARE(web->page()->lifecycleState(), State::Active);
        // A discarded page loads again, so its load must finish before scripts read it.
        QVERIFY(WaitForPage(web, url("/links.htm")));
        QCOMPARE(RunJs(web, QStringLiteral("document.getElementById('popup').textContent")).toString(),
                 QStringLiteral("new window"));
        if (typedInto)
            QCOMPARE(RunJs(web, QStringLiteral("document.getElementById('box').value")).toString(),
                     QStringLiteral("600000"));
        // String() turns a missing mark into the text "undefined".
        QCOMPARE(RunJs(web, QStringLiteral("String(window.restMark)")).toString(),
                 loadedAgain ? QStringLiteral("undefined") : QStringLiteral("7"));
    }
};

// QTEST_MAIN makes a full QApplication, which the widgets and browser views need.
QTEST_MAIN(TestWebPanes)
#include "test_web_panes.moc"
