/*
 * Exercises the main window TFormTarsel against a temporary database. It covers tab captions,
 * panels built on first use, deferred work after the first paint, the left pane's width and
 * button, tray and minimise behaviour, the More menu, and the order of shutdown. initTestCase
 * registers panel factories that build empty widgets and count their calls, and installs a Shell
 * hook for the watch list. init builds and shows a fresh window before each case, and cleanup
 * destroys it. gEvents, IdleWorker and the Shell hooks together record the order in which closing
 * stops things.
 */
#include "image_list.h"
#include "main_window.h"
#include "messages.h"
#include "setting_class.h"
#include "shell.h"
#include "source_health.h"
#include "store.h"
#include "thread_base.h"
#include "worker_registry.h"

#include <QMenu>
#include <QSplitter>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

// Shared log of shutdown steps, appended to by worker destructors, Shell hooks and the exit
// action; shutdownInOrder compares it to the expected order.
QStringList gEvents;

// A worker whose cycle does nothing and whose period is a minute. Its destructor logs "stop
// <name>", which makes the stop order visible.
class IdleWorker : public TThreadBase
{
public:
    explicit IdleWorker(QString name) : m_name(std::move(name)) {}
    ~IdleWorker() override { gEvents.append(QStringLiteral("stop ") + m_name); }

protected:
    void Cycle() override {}
    int PeriodMs() const override { return 60000; }

private:
    QString m_name;
};

// Counts the ReportTitle rows stored for one setting class.
int countRows(int cls)
{
    return MyDm->GetFieldValue("SELECT count(*) FROM ReportTitle WHERE Class=?", {cls}).toInt();
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void tabsAndCaptions();
    void lazyPanelCreatedOnce();
    void livePanelFollowsFirstPaintUnlessAskedSooner_data();
    void livePanelFollowsFirstPaintUnlessAskedSooner();
    void leftTabsDriveQuotes();
    void splitterClampsAndStores();
    void splitterWithoutRowStoresNothing();
    void leftPaneButtonToggles();
    void trayDecidesWhatMinimiseDoes();
    void mainShowRestoresHiddenWindow();
    void moreMenuItems();
    void shutdownInOrder();

private:
    QTemporaryDir m_dir;
    TMyDm m_dm;
    std::unique_ptr<TFormTarsel> m_window;
    // Counts of panel builds, reset by the cases that read them.
    int m_poolPanels = 0;
    int m_insiderPanels = 0;
    QList<QWidget *> m_livePanelWindows; // the window of each live panel built
    // Each value passed to Shell().watchListShown, in order.
    QList<bool> m_watchShown;
};

void TestMainWindow::initTestCase()
{
    QString error;
    QVERIFY2(m_dm.Open(m_dir.filePath("User.db"), "tsl", &error), qPrintable(error));
    MyDm = &m_dm;
    // The factories for Pool, Search, Live and the left Insider tab build empty widgets. Their
    // counters show how often, and for which window, a panel is built.
    RegisterMainPanel(MainTab::Pool, [this](QWidget *sheet) {
        ++m_poolPanels;
        return new QWidget(sheet);
    });
    RegisterMainPanel(MainTab::Search, [](QWidget *sheet) { return new QWidget(sheet); });
    RegisterMainPanel(MainTab::Live, [this](QWidget *sheet) {
        m_livePanelWindows.append(sheet->window());
        return new QWidget(sheet);
    });
    RegisterLeftPanel(LeftTab::Insider, [this](QWidget *sheet) {
        ++m_insiderPanels;
        return new QWidget(sheet);
    });
    Shell().watchListShown = [this](bool shown) { m_watchShown.append(shown); };
}

void TestMainWindow::init()
{
    m_window = std::make_unique<TFormTarsel>();
    // Logs "exit", the step shutdownInOrder expects last.
    m_window->setExitAction([] { gEvents.append("exit"); });
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestMainWindow::cleanup()
{
    m_window.reset();
}

void TestMainWindow::tabsAndCaptions()
{
    QTabWidget *main = m_window->pcMain();
    QTabWidget *left = m_window->pcLeft();
    // Tab 0 has an empty caption; leftPaneButtonToggles treats it as a button, not a page.
    const QStringList mainCaptions = {"",     "浏览", "TarselK", "K线",  "直播", "股票池", "vad",
                                      "选股", "报告", "数据",    "资金", "搜索", "更多"};
    QCOMPARE(main->count(), mainCaptions.size());
    for (int i = 0; i < main->count(); ++i)
        QCOMPARE(main->tabText(i), mainCaptions[i]);
    QCOMPARE(left->count(), 4);
    QCOMPARE(left->tabText(0), QString("自选股"));
    QCOMPARE(left->tabText(3), QString("视频"));
    QCOMPARE(main->currentIndex(), 1);
    QCOMPARE(left->currentIndex(), 0);
    QCOMPARE(m_window->windowTitle(), QString("Tarsel5.3"));
    QCOMPARE(ImageList::shared().count(), 46);
}

void TestMainWindow::lazyPanelCreatedOnce()
{
    // Two visits to Pool must build its panel exactly once.
    m_poolPanels = 0;
    QTabWidget *main = m_window->pcMain();
    main->setCurrentIndex(int(MainTab::Pool));
    main->setCurrentIndex(int(MainTab::Browse));
    main->setCurrentIndex(int(MainTab::Pool));
    QCOMPARE(m_poolPanels, 1);
    // A tab without a panel yet stays empty.
    main->setCurrentIndex(int(MainTab::Reports));
    QVERIFY(main->widget(int(MainTab::Reports))->findChildren<QWidget *>().isEmpty());
    // From code: the change logic does not run unless asked to build.
    m_window->ShowMainTab(int(MainTab::Search), false);
    QCOMPARE(main->currentIndex(), int(MainTab::Search));
    QVERIFY(main->widget(int(MainTab::Search))->findChildren<QWidget *>().isEmpty());
    // Asking to build creates one widget, the empty one from the Search factory.
    m_window->ShowMainTab(int(MainTab::Search), true);
    QCOMPARE(main->widget(int(MainTab::Search))->findChildren<QWidget *>().size(), 1);
}

void TestMainWindow::livePanelFollowsFirstPaintUnlessAskedSooner_data()
{
    QTest::addColumn<bool>("askedBeforePaint");
    QTest::newRow("built after the first paint") << false;
    QTest::newRow("blog list asked for before it") << true;
}

void TestMainWindow::livePanelFollowsFirstPaintUnlessAskedSooner()
{
    QFETCH(bool, askedBeforePaint);
    // The shared window is dropped so that only the fresh, never-shown window can build the live
    // panel.
    m_window.reset();
    m_livePanelWindows.clear();
    TFormTarsel fresh;
    fresh.setExitAction([] {});
    QWidget *live = fresh.pcMain()->widget(int(MainTab::Live));
    QVERIFY(live->findChildren<QWidget *>().isEmpty());
    if (askedBeforePaint) {
        // Asked for before any paint, the blog list builds the live panel in this window at once
        // and switches to its tab.
        ShowBlogList();
        QCOMPARE(m_livePanelWindows.count(&fresh), 1);
        QCOMPARE(fresh.pcMain()->currentIndex(), int(MainTab::Live));
    }
    bool ranLater = false;
    // Before the first paint, work is held back rather than run.
    fresh.RunAfterFirstPaint([&] { ranLater = true; });
    QVERIFY(!ranLater);

    fresh.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fresh));
    QTRY_VERIFY(ranLater);
    // In both rows the live panel is built exactly once: either by the early request or after the
    // first paint, never by both.
    QCOMPARE(m_livePanelWindows.count(&fresh), 1);
    QVERIFY(!live->findChildren<QWidget *>().isEmpty());
    // Once painted, work runs at once.
    bool ranNow = false;
    fresh.RunAfterFirstPaint([&] { ranNow = true; });
    QVERIFY(ranNow);
}

void TestMainWindow::leftTabsDriveQuotes()
{
    m_insiderPanels = 0;
    m_watchShown.clear();
    QTabWidget *left = m_window->pcLeft();
    left->setCurrentIndex(int(LeftTab::Insider));
    left->setCurrentIndex(int(LeftTab::Watch));
    left->setCurrentIndex(int(LeftTab::Insider));
    QCOMPARE(m_insiderPanels, 1);
    // Leaving the watch list, returning and leaving again reports false, true, false. The Insider
    // panel is built only on its first visit.
    QCOMPARE(m_watchShown, (QList<bool>{false, true, false}));
}

void TestMainWindow::splitterClampsAndStores()
{
    m_window->resize(1000, 700);
    m_window->SetLeftPaneWidth(100);
    // A width below the lowest allowed one is raised: asking for 100 stores and shows 235.
    QCOMPARE(ReadSetting(SettingClass::LeftPaneWidth), 235);
    QCOMPARE(m_window->pcLeft()->width(), 235);
    m_window->SetLeftPaneWidth(300);
    QCOMPARE(ReadSetting(SettingClass::LeftPaneWidth), 300);
    QCOMPARE(m_window->pcLeft()->width(), 300);
    // The next window starts with the stored width.
    m_window.reset();
    TFormTarsel next;
    next.setExitAction([] {});
    next.resize(1000, 700);
    next.show();
    QVERIFY(QTest::qWaitForWindowExposed(&next));
    QCOMPARE(next.pcLeft()->width(), 300);
}

void TestMainWindow::splitterWithoutRowStoresNothing()
{
    // With the setting's row deleted, setting a width writes no new row. The row is inserted again
    // afterwards so later cases find one.
    QVERIFY(MyDm->ExecuteSql("DELETE FROM ReportTitle WHERE Class=?", {int(SettingClass::LeftPaneWidth)}));
    m_window->SetLeftPaneWidth(400);
    QCOMPARE(countRows(SettingClass::LeftPaneWidth), 0);
    QVERIFY(MyDm->ExecuteSql("INSERT INTO ReportTitle(Class,Width) VALUES (?,?)",
                             {int(SettingClass::LeftPaneWidth), 235}));
}

void TestMainWindow::leftPaneButtonToggles()
{
    QTabWidget *main = m_window->pcMain();
    QTabBar *bar = main->tabBar();
    // Each click on tab 0 toggles the left pane, swaps its icon between shared images 3 and 2, and
    // leaves page 1 current.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    QVERIFY(!m_window->LeftPaneVisible());
    QCOMPARE(main->currentIndex(), 1); // a button, not a page
    QCOMPARE(main->tabIcon(0).cacheKey(), ImageList::shared().icon(3).cacheKey());
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    QVERIFY(m_window->LeftPaneVisible());
    QCOMPARE(main->tabIcon(0).cacheKey(), ImageList::shared().icon(2).cacheKey());
}

void TestMainWindow::trayDecidesWhatMinimiseDoes()
{
    // Without a tray icon, minimising leaves the window visible. With one, the window is hidden,
    // which is awaited for up to 10 s.
    m_window->ShowTrayIcon(false);
    m_window->showMinimized();
    QTest::qWait(50);
    QVERIFY(m_window->isVisible());

    m_window->showNormal();
    m_window->ShowTrayIcon(true);
    m_window->showMinimized();
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->isVisible(), 10000);
}

void TestMainWindow::mainShowRestoresHiddenWindow()
{
    m_window->hide();
    // A posted WM_MAIN_SHOW brings a hidden window back, shown and not minimised.
    PostMessage(m_window.get(), WM_MAIN_SHOW, 0);
    QTRY_VERIFY_WITH_TIMEOUT(m_window->isVisible(), 10000);
    QVERIFY(!m_window->isMinimized());
}

void TestMainWindow::moreMenuItems()
{
    QStringList captions;
    for (QAction *a : m_window->pmOther()->actions())
        captions.append(a->isSeparator() ? "-" : a->text());
    QCOMPARE(captions, (QStringList{"盘后截图", "软件设置", "数据源状态", "行情", "帮助", "-", "赞助Tarsel",
                                    "开心一刻", "主页"}));
    // "数据源状态" opens the health window; the status bar carries its indicator.
    m_window->pmOther()->findChild<QAction *>("NSourceHealth")->trigger();
    auto *health = m_window->findChild<TFormSourceHealth *>();
    QVERIFY(health && health->isVisible());
    health->close();
    QVERIFY(m_window->statusBar()->findChild<TSourceHealthIndicator *>());
    QAction *help = m_window->pmOther()->findChild<QAction *>("N13");
    // The help item exists but is hidden.
    QVERIFY(help && !help->isVisible());

    QString opened;
    // The hook captures the address instead of opening it, and is cleared afterwards so other
    // cases are unaffected.
    Shell().openInOwnWindow = [&](const QString &address) { opened = address; };
    m_window->pmOther()->findChild<QAction *>("N21")->trigger();
    QCOMPARE(opened, QString("http://www.10jqka.com.cn/"));
    Shell().openInOwnWindow = nullptr;
}

void TestMainWindow::shutdownInOrder()
{
    gEvents.clear();
    // Two registered workers and a blog watcher, all idle, give the close sequence real threads to
    // stop.
    RegisterWorker(WorkerSlot::Quotes, StartWorker<IdleWorker>("quotes"));
    RegisterWorker(WorkerSlot::BbdData, StartWorker<IdleWorker>("bbd"));
    AddBlogWatcher(StartWorker<IdleWorker>("blog"));
    Shell().closeVideoWindow = [] { gEvents.append("tv"); };
    Shell().destroyPopupWindow = [] { gEvents.append("popup"); };
    Shell().freeSharedLists.push_back(
        [] { gEvents.append(MyDm->IsConnected() ? "lists, store open" : "lists"); });
    // Gives the workers a moment to start before the close.
    QTest::qWait(20);
    QElapsedTimer t;
    t.start();
    m_window->close();
    // Stopping idle workers takes milliseconds; a missed stop would wait out StopWorker's 8 s.
    QVERIFY2(t.elapsed() < 5000, qPrintable(QString::number(t.elapsed())));
    // The expected order is video window, popup, BbdData worker, Quotes worker, blog watcher,
    // shared lists with the store closed, and exit last.
    QCOMPARE(gEvents, (QStringList{"tv", "popup", "stop bbd", "stop quotes", "stop blog", "lists", "exit"}));
    QVERIFY(!m_window->trayIcon()->isVisible());
    // The hooks are cleared so later cases run without them.
    Shell().closeVideoWindow = nullptr;
    Shell().destroyPopupWindow = nullptr;
    Shell().freeSharedLists.clear();
}

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
