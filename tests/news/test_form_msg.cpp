// The message pop-up window, and the whole path from a changed blog page to the pop-up.
#include "app_flags.h"
#include "blog_play_thread.h"
#include "form_msg.h"
#include "form_msg_rules.h"
#include "frame_news.h"
#include "main_window.h"
#include "news_panels.h"
#include "news_test_support.h"
#include "setting_class.h"
#include "shell.h"
#include "web_test_support.h"
#include "worker_registry.h"

#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWebEngineView>

using namespace news_test;

namespace
{

// QVERIFY inside this void helper only returns from the helper. A failed write marks the test
// failed, but the caller's following lines still run.
void storeSetting(int cls, int value)
{
    QVERIFY(SaveSetting(value, cls));
}

// The body is wrapped in the two marker comments. changedBlogPagePopsUpInMainWindow expects only
// text added inside them to be shown, with its tags removed.
QByteArray articlePage(const QString &body)
{
    return QStringLiteral("<html><body><!-- 正文开始 --><p>%1</p><!-- 正文结束 --></body></html>")
        .arg(body)
        .toUtf8();
}

// The messages as the page shows them, first to last.
QStringList shownMessages(QWebEngineView *web)
{
    // The script reads each child element's innerText and joins the results with newlines. With no
    // body it returns an empty string, which SkipEmptyParts turns into an empty list. A message
    // holding a newline would be counted twice.
    const QVariant v =
        RunJs(web, QStringLiteral("document.body ? Array.from(document.body.children).map(function(d){return "
                                  "d.innerText;}).join('\\n') : ''"));
    return v.toString().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

// One fixture server serves the whole case, with routes replaced per test. The store, the settings
// and the pop-up are rebuilt or torn down around each test.
class TestFormMsg : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void startGeometry_data();
    void startGeometry();
    void borderBand_data();
    void borderBand();
    void cursorAway_data();
    void cursorAway();

    void opensWithStoredSettings_data();
    void opensWithStoredSettings();
    void menuChoicesAreStored();
    void autoShrinkAndRestore();
    void destructionStoresPlaceAndSize();
    void newestMessageFirstAndCloseHides();
    void messagesCannotBeSelectedNorOpenWindows();

    void changedBlogPagePopsUpInMainWindow();
    void playlistSwitchingWatchersOffWinsOverStartUp();

private:
    FixtureServer m_srv;
    std::unique_ptr<TempStore> m_store;
};

void TestFormMsg::initTestCase()
{
    UseTemporaryDataFolder();
    QVERIFY(m_srv.start());
    RegisterMessagePopup();
}

void TestFormMsg::init()
{
    // Each test writes its settings into a fresh TempStore, so stored sizes and alpha values never
    // carry over between tests.
    m_store = std::make_unique<TempStore>();
    TarselConfig c;
    // Both bases point at the fixture server, so /1/BlogList.aspx and the blog pages are answered
    // by the routes each test sets.
    c.ownServiceBase = m_srv.baseUrl() + QStringLiteral("/1/");
    c.publicSiteRoot = m_srv.baseUrl() + QStringLiteral("/");
    TarselConfig::install(c);
    // Both flags are reset here because changedBlogPagePopsUpInMainWindow clears PopupEnabled and
    // the playlist test expects BlogWatchOn to be cleared.
    PopupEnabled = true;
    BlogWatchOn = true;
}

void TestFormMsg::cleanup()
{
    // Workers are stopped before the pop-up is destroyed and the store is dropped.
    StopAllWorkers();
    DestroyPopupWindow();
    m_store.reset();
}

// The arguments are top and left first: 600 and 1000 give a rect at (1000, 600). A height of 25 or
// less is replaced by 150, not raised to a minimum, while 26 is kept. A width of 299 is raised to
// 300.
void TestFormMsg::startGeometry_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("width");
    QTest::addColumn<QSize>("size");
    QTest::newRow("as stored") << 150 << 300 << QSize(300, 150);
    QTest::newRow("larger") << 26 << 640 << QSize(640, 26);
    QTest::newRow("height at the minimum") << 25 << 400 << QSize(400, 150);
    QTest::newRow("height below the minimum") << 1 << 400 << QSize(400, 150);
    QTest::newRow("narrow") << 200 << 299 << QSize(300, 200);
}

void TestFormMsg::startGeometry()
{
    QFETCH(int, height);
    QFETCH(int, width);
    QFETCH(QSize, size);
    QCOMPARE(MsgStartGeometry(600, 1000, height, width), QRect(QPoint(1000, 600), size));
}

void TestFormMsg::borderBand_data()
{
    // The window: left 100, top 100, 400 wide, 200 high.
    QTest::addColumn<QPoint>("cursor");
    // The window spans x 100–499 and y 100–299, and the band is 4 pixels deep. For example, 103
    // and 497 hit the band, while 104 and 496 are inside. Where two edges meet, as at (497, 103),
    // the corner code wins.
    QTest::addColumn<int>("hit");
    QTest::addColumn<int>("edges");
    const int r = Qt::RightEdge, l = Qt::LeftEdge, t = Qt::TopEdge, b = Qt::BottomEdge;
    QTest::newRow("top-left corner") << QPoint(100, 100) << 13 << (t | l);
    QTest::newRow("top-left band edge") << QPoint(103, 103) << 13 << (t | l);
    QTest::newRow("top-right corner") << QPoint(497, 103) << 14 << (t | r);
    QTest::newRow("bottom-right corner") << QPoint(499, 297) << 17 << (b | r);
    QTest::newRow("bottom-left corner") << QPoint(101, 299) << 16 << (b | l);
    QTest::newRow("right") << QPoint(497, 200) << 11 << r;
    QTest::newRow("bottom") << QPoint(300, 297) << 15 << b;
    QTest::newRow("left") << QPoint(103, 200) << 10 << l;
    QTest::newRow("top") << QPoint(300, 103) << 12 << t;
    QTest::newRow("inside") << QPoint(104, 104) << 1 << 0;
    QTest::newRow("just inside the right band") << QPoint(496, 296) << 1 << 0;
}

void TestFormMsg::borderBand()
{
    QFETCH(QPoint, cursor);
    QFETCH(int, hit);
    QFETCH(int, edges);
    const MsgHit answer = MsgBorderHit(cursor, QRect(100, 100, 400, 200));
    QCOMPARE(int(answer), hit);
    QCOMPARE(int(MsgHitEdges(answer)), edges);
}

void TestFormMsg::cursorAway_data()
{
    // The window spans x 100–499. A cursor up to 8 pixels beyond x 100 or beyond left plus width
    // (500) counts as near: 92 and 508 are near, 91 and 509 are away. The same holds vertically:
    // 92 and 308 are near, 91 and 309 are away.
    QTest::addColumn<QPoint>("cursor");
    QTest::addColumn<bool>("away");
    QTest::newRow("inside") << QPoint(300, 200) << false;
    QTest::newRow("8 left") << QPoint(92, 200) << false;
    QTest::newRow("9 left") << QPoint(91, 200) << true;
    QTest::newRow("8 above") << QPoint(300, 92) << false;
    QTest::newRow("9 above") << QPoint(300, 91) << true;
    QTest::newRow("8 right") << QPoint(508, 200) << false;
    QTest::newRow("9 right") << QPoint(509, 200) << true;
    QTest::newRow("8 below") << QPoint(300, 308) << false;
    QTest::newRow("9 below") << QPoint(300, 309) << true;
}

void TestFormMsg::cursorAway()
{
    QFETCH(QPoint, cursor);
    QTEST(MsgCursorAway(cursor, QRect(100, 100, 400, 200)), "away");
}

void TestFormMsg::opensWithStoredSettings_data()
{
    QTest::addColumn<int>("shrink");
    QTest::addColumn<int>("notOnTop");
    QTest::addColumn<int>("alpha");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("shownAlpha");
    QTest::addColumn<QSize>("size");
    // In the last row, alpha 128 is not a menu value and falls back to 255. The strip height 25
    // and the width 200 fall under the start-geometry rule and give 300×150.
    QTest::newRow("seeded") << 0 << 0 << 255 << 150 << 300 << 255 << QSize(300, 150);
    QTest::newRow("shrinking, behind, 50%") << 1 << 1 << 150 << 220 << 480 << 150 << QSize(480, 220);
    QTest::newRow("unknown alpha, strip height") << 0 << 0 << 128 << 25 << 200 << 255 << QSize(300, 150);
}

void TestFormMsg::opensWithStoredSettings()
{
    QFETCH(int, shrink);
    QFETCH(int, notOnTop);
    QFETCH(int, alpha);
    QFETCH(int, height);
    QFETCH(int, width);
    // All seven settings are written before the form is built, because construction is what reads
    // them.
    storeSetting(SettingClass::MessageAutoShrink, shrink);
    storeSetting(SettingClass::MessageNotOnTop, notOnTop);
    storeSetting(SettingClass::MessageAlpha, alpha);
    storeSetting(SettingClass::MessageTop, 40);
    storeSetting(SettingClass::MessageLeft, 70);
    storeSetting(SettingClass::MessageHeight, height);
    storeSetting(SettingClass::MessageWidth, width);
    TFormMsg form;
    QFETCH(QSize, size);
    QCOMPARE(form.geometry(), QRect(QPoint(70, 40), size));
    // oWidth and oHeight hold the full size, the size that is stored later.
    QCOMPARE(QSize(form.oWidth, form.oHeight), size);
    QCOMPARE(form.N1->isChecked(), shrink == 1);
    // Timer1 runs, once a second, only when auto-shrink is on.
    QCOMPARE(form.Timer1->isActive(), shrink == 1);
    QCOMPARE(form.Timer1->interval(), 1000);
    // N4 and N5 are opposite ticks for the same setting. The stays-on-top hint is set only when
    // MessageNotOnTop is 0.
    QCOMPARE(form.N4->isChecked(), notOnTop == 0);
    QCOMPARE(form.N5->isChecked(), notOnTop == 1);
    QCOMPARE(bool(form.windowFlags() & Qt::WindowStaysOnTopHint), notOnTop == 0);
    QVERIFY(form.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(form.windowType(), Qt::Tool);
    QCOMPARE(form.windowTitle(), QStringLiteral("FormMsg"));
    QVERIFY(!form.testAttribute(Qt::WA_QuitOnClose)); // closing it never ends the program
    QTEST(form.alpha(), "shownAlpha");
    // The opacity is alpha/255. For example, 150 gives about 0.588, which rounds back to 150.
    QCOMPARE(qRound(form.windowOpacity() * 255), form.alpha());
    int ticked = 0;
    for (QAction *item : form.alphaItems) {
        if (item->isChecked()) {
            ++ticked;
            QCOMPARE(item->data().toInt(), form.alpha());
        }
    }
    // Exactly one alpha item is ticked, and its data equals the alpha shown.
    QCOMPARE(ticked, 1);
}

void TestFormMsg::menuChoicesAreStored()
{
    TFormMsg form;
    QAction *half = nullptr;
    for (QAction *item : form.alphaItems) {
        if (item->text() == QLatin1String("50%"))
            half = item;
    }
    QVERIFY(half);
    // Choosing 50% stores 150, applies it at once and unticks the other items.
    half->trigger();
    QCOMPARE(ReadSetting(SettingClass::MessageAlpha), 150);
    QCOMPARE(form.alpha(), 150);
    QCOMPARE(qRound(form.windowOpacity() * 255), 150);
    QCOMPARE(form.alphaItems.first()->isChecked(), false);

    // N1 toggles the timer and stores 1 or 0 each time.
    form.N1->trigger();
    QVERIFY(form.Timer1->isActive());
    QCOMPARE(ReadSetting(SettingClass::MessageAutoShrink), 1);
    form.N1->trigger();
    QVERIFY(!form.Timer1->isActive());
    QCOMPARE(ReadSetting(SettingClass::MessageAutoShrink), 0);

    // The form is shown first because changing window flags hides a widget in Qt. The checks after
    // each change require it to be visible again.
    form.show();
    form.N5->trigger();
    QVERIFY(!(form.windowFlags() & Qt::WindowStaysOnTopHint));
    QVERIFY(!form.N4->isChecked());
    QCOMPARE(ReadSetting(SettingClass::MessageNotOnTop), 1);
    QVERIFY(form.isVisible());
    form.N4->trigger();
    QVERIFY(form.windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(ReadSetting(SettingClass::MessageNotOnTop), 0);
    QVERIFY(form.isVisible());
    // Clicking the ticked item unticks it: not in front any more.
    form.N4->trigger();
    QVERIFY(!form.N4->isChecked());
    QVERIFY(!(form.windowFlags() & Qt::WindowStaysOnTopHint));
    QCOMPARE(ReadSetting(SettingClass::MessageNotOnTop), 1);
}

void TestFormMsg::autoShrinkAndRestore()
{
    TFormMsg form;
    form.setGeometry(100, 100, 400, 200);
    form.show();
    QTRY_COMPARE(form.size(), QSize(400, 200));
    QPoint cursor(300, 200);
    // The cursor reader is replaced by a lambda over the local point, so Timer1Timer is driven
    // directly without moving the real mouse.
    form.cursorPosition = [&]() -> std::optional<QPoint> { return cursor; };
    // The full frame is captured before any shrink, and the probe points are taken from it.
    const QRect frame = form.frameGeometry();

    cursor = QPoint(frame.left() - 8, frame.center().y());
    form.Timer1Timer();
    QCOMPARE(form.height(), 200);

    // At 9 pixels away the window shrinks to a 25-pixel strip. The web view keeps a 2-pixel inset:
    // 400−4 = 396 wide, 25−4 = 21 high.
    cursor = QPoint(frame.left() - 9, frame.center().y());
    form.Timer1Timer();
    QTRY_COMPARE(form.height(), 25);
    QCOMPARE(form.MyWeb->geometry(), QRect(2, 2, 396, 21));
    QVERIFY(form.shrunk());
    QCOMPARE(QSize(form.oWidth, form.oHeight), QSize(400, 200)); // the strip is not remembered

    // Back within 8 pixels of the strip (the strip's own edges count now).
    cursor = QPoint(frame.left() - 8, frame.top() + 25 + 8);
    form.Timer1Timer();
    QTRY_COMPARE(form.size(), QSize(400, 200));
    // Once restored, the web view starts at y 21 and ends 2 pixels above the bottom: 200−21−2 =
    // 177.
    QCOMPARE(form.MyWeb->geometry(), QRect(2, 21, 396, 177));
    QVERIFY(!form.shrunk());

    // A cursor that cannot be read leaves the window as it is.
    form.cursorPosition = [] { return std::optional<QPoint>(); };
    form.Timer1Timer();
    QCOMPARE(form.size(), QSize(400, 200));
}

void TestFormMsg::destructionStoresPlaceAndSize()
{
    // ShowPopupMessage creates the global FormMsg window when there is none.
    ShowPopupMessage(QStringLiteral("一"));
    QVERIFY(FormMsg);
    FormMsg->setGeometry(120, 80, 420, 180);
    QTRY_COMPARE(FormMsg->size(), QSize(420, 180));
    FormMsg->oWidth = 420; // as after the user's last resize
    FormMsg->oHeight = 180;
    FormMsg->resize(420, 25); // shrunk: the full size is what is stored
    // Destroying the window writes its place, along with oWidth and oHeight rather than the
    // 25-pixel height, and nulls FormMsg.
    DestroyPopupWindow();
    QVERIFY(!FormMsg);
    QCOMPARE(ReadSetting(SettingClass::MessageTop), 80);
    QCOMPARE(ReadSetting(SettingClass::MessageLeft), 120);
    QCOMPARE(ReadSetting(SettingClass::MessageHeight), 180);
    QCOMPARE(ReadSetting(SettingClass::MessageWidth), 420);
}

void TestFormMsg::newestMessageFirstAndCloseHides()
{
    ShowPopupMessage(QStringLiteral("第一条[甲]"));
    ShowPopupMessage(QStringLiteral("第二条[乙]")); // before the first page is ready
    TFormMsg *form = FormMsg;
    QVERIFY(form);
    QVERIFY(form->isVisible());
    // The page fills asynchronously, so the shown messages are polled.
    QVERIFY(WaitUntil([&] { return shownMessages(form->MyWeb).size() == 2; }));
    ShowPopupMessage(QStringLiteral("第三条[丙]"));
    QVERIFY(WaitUntil([&] { return shownMessages(form->MyWeb).size() == 3; }));
    // The newest message is shown first.
    QCOMPARE(shownMessages(form->MyWeb),
             QStringList(
                 {QStringLiteral("第三条[丙]"), QStringLiteral("第二条[乙]"), QStringLiteral("第一条[甲]")}));

    // Close only hides the window: FormMsg keeps the same pointer, and the next message shows the
    // window again with that message on top.
    form->btnClose->click();
    QVERIFY(!form->isVisible());
    QCOMPARE(FormMsg, form); // hidden, not gone
    ShowPopupMessage(QStringLiteral("第四条[丁]"));
    QVERIFY(form->isVisible());
    QVERIFY(WaitUntil([&] { return shownMessages(form->MyWeb).value(0) == QStringLiteral("第四条[丁]"); }));
}

void TestFormMsg::messagesCannotBeSelectedNorOpenWindows()
{
    ShowPopupMessage(QStringLiteral("不可选[甲]"));
    TFormMsg *form = FormMsg;
    QVERIFY(form);
    QVERIFY(WaitUntil([&] { return shownMessages(form->MyWeb).size() == 1; }));
    // The body's computed user-select must be none, so the text cannot be selected.
    QVERIFY(WaitUntil([&] {
        return RunJs(form->MyWeb, QStringLiteral("getComputedStyle(document.body).webkitUserSelect"))
                   .toString() == QLatin1String("none");
    }));
    // The listener appends every one-character key to window.keys.
    RunJs(form->MyWeb, QStringLiteral("window.keys='';document.addEventListener('keydown',"
                                      "function(e){if(e.key.length==1)window.keys+=e.key;});"));
    form->activateWindow();
    // Keys are sent only once the view has a focus proxy to receive them.
    QVERIFY(WaitUntil([&] { return form->MyWeb->focusProxy() != nullptr; }));
    form->MyWeb->focusProxy()->setFocus();
    // A Ctrl+N reaching the page would add "n", giving "na". Reading exactly "a" shows it was kept
    // from the page.
    QTest::keyClick(form->MyWeb->focusProxy(), Qt::Key_N, Qt::ControlModifier);
    QTest::keyClick(form->MyWeb->focusProxy(), Qt::Key_A);
    // The page saw the plain key but never the Ctrl+N.
    QVERIFY(WaitUntil(
        [&] { return RunJs(form->MyWeb, QStringLiteral("window.keys")).toString() == QLatin1String("a"); }));
}

void TestFormMsg::changedBlogPagePopsUpInMainWindow()
{
    // The list names one blog on the fixture server with LineTime 1. With LineTime 0, as in the
    // next test, BlogWatchOn is expected to go false.
    m_srv.route("/1/BlogList.aspx",
                FixtureReply{.body = QStringLiteral(
                                         R"({"LineTime":1,"Msg":[{"Url":"%1/blog/w.html","Name":"王老师"}]})")
                                         .arg(m_srv.baseUrl())
                                         .toUtf8()});
    m_srv.route("/blog/w.html", FixtureReply{.body = articlePage("大盘震荡。")});
    QVERIFY(SaveSetting(1, SettingClass::PopupsEnabled));
    MyDm->ExecuteSql(QStringLiteral("INSERT INTO ReportTitle ([Name],[Class],Width) VALUES (?,-1,1)"),
                     {QStringLiteral("王老师")});

    RegisterNewsPanel();
    TFormTarsel window;
    window.setExitAction([] {});
    window.resize(1008, 730);
    window.show();
    QVERIFY(WaitUntil([] { return FrameNews != nullptr; }));
    // The app's watcher, on a test's clock.
    FrameNews->onExpertAdded = [](TRssItem *entry) {
        StartBlogWatcher(entry, FrameNews->window(), BlogPlaySchedule{.pollMs = 50, .readMs = 300});
    };
    QVERIFY(WaitUntil([] { return FrameNews->sListView3->count() == 1; }));
    QCOMPARE(FrameNews->sListView3->item(0)->checkState(), Qt::Checked);
    // The route changes only after the first read, so the first body serves as the baseline.
    QVERIFY(WaitForRequest(m_srv, "/blog/w.html", 1));
    // Only the added sentence is shown, with its tags removed and the blog's name in brackets:
    // 午后拉升。[王老师].
    m_srv.route("/blog/w.html", FixtureReply{.body = articlePage("大盘震荡。午后<b>拉升</b>。")});
    QVERIFY(WaitUntil([] { return FormMsg && FormMsg->isVisible(); }));
    QVERIFY(WaitUntil(
        [] { return shownMessages(FormMsg->MyWeb) == QStringList{QStringLiteral("午后拉升。[王老师]")}; }));

    // With pop-ups switched off nothing more is fetched or shown.
    PopupEnabled = false;
    // The 400 ms pause lets any fetch already in flight finish before the count is taken.
    Pause(400);
    const int fetched = RequestCount(m_srv, "/blog/w.html");
    m_srv.route("/blog/w.html", FixtureReply{.body = articlePage("大盘震荡。午后拉升。尾盘回落。")});
    // Over 800 ms, sixteen 50 ms polls, no further request is made and nothing new is shown.
    Pause(800);
    QCOMPARE(RequestCount(m_srv, "/blog/w.html"), fetched);
    QCOMPARE(shownMessages(FormMsg->MyWeb).size(), 1);

    // The main window shows a message that arrives only while pop-ups are on.
    PostMessage(&window, WM_MAIN_POPUP, 0, std::make_unique<TShortTextRecord>(QStringLiteral("不显示")));
    Pause(300);
    QCOMPARE(shownMessages(FormMsg->MyWeb).size(), 1);
    // The body is set back to the last-read text, so the re-enabled watcher finds no change that
    // could push another message ahead of 显示.
    m_srv.route("/blog/w.html",
                FixtureReply{.body = articlePage("大盘震荡。午后<b>拉升</b>。")}); // as last read
    PopupEnabled = true;
    PostMessage(&window, WM_MAIN_POPUP, 0, std::make_unique<TShortTextRecord>(QStringLiteral("显示")));
    QVERIFY(WaitUntil([] { return shownMessages(FormMsg->MyWeb).value(0) == QStringLiteral("显示"); }));

    window.close(); // shutdown destroys the pop-up and stops the watchers
    QVERIFY(!FormMsg);
}

void TestFormMsg::playlistSwitchingWatchersOffWinsOverStartUp()
{
    // LineTime 0 here is what must leave BlogWatchOn false.
    m_srv.route("/1/BlogList.aspx",
                FixtureReply{.body = QStringLiteral(
                                         R"({"LineTime":0,"Msg":[{"Url":"%1/blog/q.html","Name":"钱老师"}]})")
                                         .arg(m_srv.baseUrl())
                                         .toUtf8()});
    m_srv.route("/blog/q.html", FixtureReply{.body = articlePage("大盘震荡。")});
    MyDm->ExecuteSql(QStringLiteral("INSERT INTO ReportTitle ([Name],[Class],Width) VALUES (?,-1,1)"),
                     {QStringLiteral("钱老师")});
    RegisterNewsPanel();
    // The quickest reply: it has been read before the window has finished starting.
    const PanelFactory news = MainPanelFactory(MainTab::Live);
    // The Live panel is built as usual and its factory then waits up to 5 s for BlogWatchOn to
    // drop. The reply has therefore been handled before the panel exists.
    RegisterMainPanel(MainTab::Live, [news](QWidget *sheet) {
        QWidget *panel = news(sheet);
        WaitUntil([] { return !BlogWatchOn; }, 5000);
        return panel;
    });
    TFormTarsel window;
    window.setExitAction([] {});
    window.show();
    // The panel is built right after the window's first paint; the reply was read while it was.
    QVERIFY(WaitUntil([] { return FrameNews != nullptr; }));
    // The watcher flag stays off although the reply arrived during start-up.
    QVERIFY(!BlogWatchOn);
    QVERIFY(WaitUntil([] { return FrameNews->sListView3->count() == 1; }));
    Pause(500);
    // No blog page is fetched in 500 ms, so no watcher ran.
    QCOMPARE(RequestCount(m_srv, "/blog/q.html"), 0);
    window.close();
    RegisterNewsPanel();
}

QTEST_MAIN(TestFormMsg)
#include "test_form_msg.moc"
