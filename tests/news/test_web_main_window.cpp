// The web panels inside the real main window: the home browser is there from the start, and a
// link of the "内参" page that opens a new window shows in "浏览" and switches to it.
#include "fixture_server.h"
#include "frame_home.h"
#include "frame_web.h"
#include "main_window.h"
#include "shell.h"
#include "store.h"
#include "web_panels.h"
#include "web_test_support.h"

#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>

// Builds the real main window over a temporary data folder, with the user database opened as MyDm
// and the served site pages.
class TestWebMainWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        UseTemporaryDataFolder();
        QVERIFY(m_srv.start());
        InstallSiteConfig(m_srv);
        ServeSitePage(m_srv, "/nn.htm", QStringLiteral("nn.htm"));
        ServeSitePage(m_srv, "/1/TarselCan.aspx", QStringLiteral("1/TarselCan.aspx"));
        ServeSitePage(m_srv, "/1/news1.htm", QStringLiteral("1/news1.htm"));
        QString error;
        QVERIFY2(m_dm.Open(m_dir.filePath("User.db"), "tsl", &error), qPrintable(error));
        // The window built in the test reads through the global MyDm, so it points at this test's
        // database.
        MyDm = &m_dm;
        RegisterWebPanels();
    }

    void insiderLinkOpensInBrowseTab()
    {
        TFormTarsel window;
        // An empty exit action, so the window's exit path does nothing when the window is
        // destroyed at the end of the test.
        window.setExitAction([] {});
        window.resize(1008, 730);
        window.show();
        QVERIFY(FrameHome);
        QVERIFY(WaitForPage(FrameHome->Browser(), m_srv.baseUrl() + "/nn.htm"));

        // Moving to the Data tab first means the check after the click shows the click itself
        // switched the main tab to Browse.
        window.pcMain()->setCurrentIndex(int(MainTab::Data));
        window.pcLeft()->setCurrentIndex(int(LeftTab::Insider));
        auto *insider = window.pcLeft()->widget(int(LeftTab::Insider))->findChild<TFrameWeb *>();
        QVERIFY(insider);
        QVERIFY(WaitForPage(insider->MyWeb, m_srv.baseUrl() + "/1/TarselCan.aspx"));

        QVERIFY(ClickElement(insider->MyWeb, QStringLiteral("news1")));
        QVERIFY(WaitForPage(FrameHome->Browser(), m_srv.baseUrl() + "/1/news1.htm"));
        QCOMPARE(window.pcMain()->currentIndex(), int(MainTab::Browse));
        // The insider pane keeps its own page; only the home browser navigated.
        QCOMPARE(insider->MyWeb->url().toString(), m_srv.baseUrl() + "/1/TarselCan.aspx");
    }

private:
    FixtureServer m_srv;
    QTemporaryDir m_dir;
    TMyDm m_dm;
};

QTEST_MAIN(TestWebMainWindow)
#include "test_web_main_window.moc"
