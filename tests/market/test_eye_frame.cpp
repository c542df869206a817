// The screens panel with a store and the fixture server: running, listing and remembering choices.
#include "eye_request.h"
#include "frame_eye.h"
#include "living_hosts.h"
#include "market_snapshot.h"
#include "shell.h"
#include "source_failure_line.h"
#include "stock_directory.h"
#include "store.h"

#include "../quotes/frame_test_support.h"
#include "../quotes/modal_catcher.h"
#include "../quotes/quotes_test_support.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

using namespace quotes_test;

namespace
{

// The answers of screens 1 to 9 and how many rows each gives.
const char *const kFixtures[9] = {"filter.js", "zijin.js", "ybg.js",  "lhb.js", "sgcx.js",
                                  "kzjy.js",   "cjdx.js",  "xsdf.js", "hdly.js"};
// The reader test's fixtures give 2, 1, 1, 1, 1, 1, 1, 1 and 2 rows for screens 1 to 9, so
// 2+1+1+1+1+1+1+1+2 = 11. The livingScreensShareOneSnapshot test derives its own count from this
// total.
constexpr int kRowsOfAllScreens = 11;

// These are the combo texts a fresh panel starts with, one per box. The tenth, the investor name,
// is empty, so screen 10 gets no address. init routes only the addresses built from these choices,
// so a request built from other choices finds no route.
EyeChoices firstItems()
{
    EyeChoices c;
    c.combo = {"3%", "3%", "1", "3%", "10%", "1", "5%", "15%", "-2", QString()};
    return c;
}

// Returns the texts of one column over all top-level rows, in display order. The tests read column
// 0 as the code, 1 as the name, 2 as the condition and 3 as the screen name.
QStringList column(const QTreeWidget *list, int col)
{
    QStringList cells;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        cells << list->topLevelItem(i)->text(col);
    return cells;
}

// Qt's setCurrentIndex does not emit activated, which is the user-pick signal. Emitting it by hand
// makes the panel react as to a real pick, for example by storing the choice.
void choose(QComboBox *combo, int index)
{
    combo->setCurrentIndex(index);
    Q_EMIT combo->activated(index);
}

} // namespace

class TestEyeFrame : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void runAllOnFreshPanel();
    void screenAnswerReplacesOnlyItsRows();
    void choicesRestoredAfterRestart();
    void typedNameStoresMinusOne();
    void investorScreenNeedsName();
    void buttonTabsAndHeight();
    void searchTakesSixDigits();
    void withoutStore();
    void livingScreensShareOneSnapshot();

private:
    // Builds the request target the panel sends for this screen and these choices. It is the full
    // address with the fixture server's base URL cut off, the same form the server routes and
    // records.
    QString target(int screen, const EyeChoices &c) const
    {
        return EyeScreenAddress(screen, c).mid(m_srv->baseUrl().size());
    }
    // This is a substring count over every recorded target. A part that occurs in several screens'
    // addresses counts each of them.
    int requestsMatching(const QString &part) const
    {
        int n = 0;
        for (const QString &t : targetsOf(*m_srv))
            n += t.contains(part) ? 1 : 0;
        return n;
    }
    // The 900-pixel width matters: runAllOnFreshPanel checks the column widths against it. The
    // nine screens are asked as soon as this returns.
    std::unique_ptr<TFrameEye> newPanel()
    {
        auto frame = std::make_unique<TFrameEye>();
        frame->resize(900, 500);
        frame->SetupScreens();
        return frame;
    }

    // Answers every address the panel asks and records the targets. cleanup resets it after the
    // store.
    std::unique_ptr<FixtureServer> m_srv;
    // This is the store the panel writes its choices to. withoutStore resets it to run the panel
    // with no store.
    std::unique_ptr<TempStore> m_store;
};

// The server must be started first, because the config and the routes are built from its base URL.
void TestEyeFrame::init()
{
    m_srv = std::make_unique<FixtureServer>();
    QVERIFY(m_srv->start());
    // A fresh config; install replaces the one left by any earlier test.
    TarselConfig c;
    c.setServiceBase(Service::TencentSmartstock, m_srv->baseUrl());
    c.setServiceBase(Service::Hx591, m_srv->baseUrl());
    // The smartstock service alone: the screens worked out from living data are tested apart.
    c.setSourceOrder(QStringLiteral("Screens"), {QStringLiteral("tencent")});
    TarselConfig::install(c);
    // Screen n is answered with kFixtures[n - 1], under the exact address that firstItems gives
    // it.
    for (int n = 1; n <= 9; ++n)
        m_srv->route(target(n, firstItems()).toUtf8(),
                     fixtureReply(QStringLiteral("smartstock/") + QString::fromLatin1(kFixtures[n - 1])));
    // The investor screen is routed by the bare path alone. investorScreenNeedsName still gets
    // rows for an address that carries a query after it.
    m_srv->route("/gr", fixtureReply("591hx/gr.js"));
    m_store = std::make_unique<TempStore>();
    // The stock directory outlives each test, and investorScreenNeedsName appends to it, so each
    // test starts with it empty.
    StockNames().Clear();
}

// The store is dropped before the server. searchStock is cleared because searchTakesSixDigits
// installs a lambda that captures one of its locals.
void TestEyeFrame::cleanup()
{
    m_store.reset();
    m_srv.reset();
    Shell().searchStock = nullptr;
}

// A fresh panel asks screens 1 to 9 by itself, with no click. It asks nothing for screen 10, whose
// name choice is empty. A second run through the run-all tab must then replace each screen's rows,
// not add to them. The final list must be sorted by code, with at most one row per code and
// screen.
void TestEyeFrame::runAllOnFreshPanel()
{
    auto frame = newPanel();
    QTRY_COMPARE_WITH_TIMEOUT(frame->sListView6->topLevelItemCount(), kRowsOfAllScreens, 10000);
    // Nine requests, one per screen 1 to 9. None goes to the investor service while the name is
    // empty.
    QCOMPARE(m_srv->requests().size(), 9);
    QCOMPARE(requestsMatching("/gr"), 0);
    QCOMPARE(frame->sListView6->headerItem()->text(2), QStringLiteral("成立条件"));
    // The four columns fill the sheet: the condition column takes what the others leave.
    int columns = 0;
    // The four widths must add up to 900 - 233 + 3 * 70 = 877.
    for (int i = 0; i < 4; ++i)
        columns += frame->sListView6->columnWidth(i);
    QCOMPARE(columns, 900 - 233 + 3 * 70);
    // The code column must at least fit a code such as "sh600000" plus a 20-pixel margin.
    QVERIFY(frame->sListView6->columnWidth(0) >=
            frame->sListView6->fontMetrics().horizontalAdvance("sh600000") + 20);

    // The second run answers with renamed stocks: each screen's new answer replaces its rows.
    for (int n = 1; n <= 9; ++n) {
        // Each name value in the body gets a prefix inserted, so every row of the second run can
        // be told apart from the first.
        FixtureReply renamed =
            fixtureReply(QStringLiteral("smartstock/") + QString::fromLatin1(kFixtures[n - 1]));
        renamed.body.replace("\"name\":\"", "\"name\":\"新");
        m_srv->route(target(n, firstItems()).toUtf8(), renamed);
    }
    // Choosing this tab works as a button. It runs every screen, and the panel then goes back to
    // ActivePage, as checked further down.
    frame->sPageControl1->setCurrentIndex(TFrameEye::RunAllPage);
    const auto allRenamed = [&frame] {
        const QStringList names = column(frame->sListView6, 1);
        return std::all_of(names.begin(), names.end(), [](const QString &n) { return n.startsWith("新"); });
    };
    // The row count is needed as well, because std::all_of over an empty column is true. Without
    // it, the wait could end while the list is still being refilled.
    QTRY_VERIFY_WITH_TIMEOUT(allRenamed() && frame->sListView6->topLevelItemCount() == kRowsOfAllScreens,
                             10000);
    // 9 requests from the first run plus 9 from the second make 18.
    QCOMPARE(m_srv->requests().size(), 18);
    QCOMPARE(requestsMatching("/gr"), 0);
    QCOMPARE(frame->sPageControl1->currentIndex(), int(TFrameEye::ActivePage));

    // Every stock once per screen, the list in code order.
    const QStringList codes = column(frame->sListView6, 0);
    // Sorting a copy and comparing it with the original proves the list is already in code order.
    QStringList sorted = codes;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(codes, sorted);
    QStringList pairs;
    for (int i = 0; i < codes.size(); ++i)
        pairs << codes.at(i) + "|" + frame->sListView6->topLevelItem(i)->text(3);
    // removeDuplicates returns how many entries it dropped. Zero means no code appears twice under
    // the same screen name.
    QCOMPARE(pairs.removeDuplicates(), 0);
    QCOMPARE(codes.count(QStringLiteral("sh600000")), 1);
    // sz000725 comes from screen 9's fixture. Its offset is shown as a whole number (-6) in the
    // checked condition.
    const int row = codes.indexOf(QStringLiteral("sz000725"));
    QCOMPARE(frame->sListView6->topLevelItem(row)->text(2),
             QStringLiteral("10日乖离:-6,股价跌破薛斯通道下轨"));
    QCOMPARE(frame->sListView6->topLevelItem(row)->text(3), QStringLiteral("海底捞月"));
}

// Screen 9 is run alone, over and over. A failure must keep its rows. A later empty answer must
// clear only its rows, and an older, slower answer must not bring them back.
void TestEyeFrame::screenAnswerReplacesOnlyItsRows()
{
    auto frame = newPanel();
    QTRY_COMPARE_WITH_TIMEOUT(frame->sListView6->topLevelItemCount(), kRowsOfAllScreens, 10000);
    const auto rowsOf = [&frame](const QString &screen) {
        return column(frame->sListView6, 3).count(screen);
    };
    // 11 - 2 = 9 rows belong to the other screens. The total must fall to exactly this once screen
    // 9 has been emptied.
    const int others = kRowsOfAllScreens - rowsOf(QStringLiteral("海底捞月"));
    QCOMPARE(rowsOf(QStringLiteral("海底捞月")), 2);
    const QByteArray screen9 = target(9, firstItems()).toUtf8();
    // The button array is zero-based, so index 8 runs screen 9.
    QPushButton *run9 = frame->sButton[8];

    // A failed fetch keeps what the screen found last.
    m_srv->route(screen9, FixtureReply{.status = 500, .body = "<html>busy</html>"});
    // Nine start-up requests plus this click make 10. The 300 ms pause gives the error reply time
    // to be handled before the rows are checked.
    run9->click();
    QVERIFY(m_srv->waitForRequests(10, 10000));
    QTest::qWait(300);
    QCOMPARE(rowsOf(QStringLiteral("海底捞月")), 2);
    // ... and says above the list why it could not ask again.
    QTRY_COMPARE_WITH_TIMEOUT(frame->StateLine->PlainText(),
                              QStringLiteral("数据源无响应: tencent (HTTP 500)"), 5000);

    // A slow earlier run answering after a later one is dropped; an answer without stocks empties
    // the screen's rows and leaves the other screens' alone.
    m_srv->route(
        screen9,
        FixtureReply{.body = R"(var v_zb={"data":[{"code":"sz000100","name":"TCL","gl10":"-0.08"}]};)",
                     .delayMs = 1000});
    // The delayed reply (1000 ms) carries sz000100. Waiting for the 11th request makes sure it is
    // in flight before the route changes to an immediate empty answer.
    run9->click();
    QVERIFY(m_srv->waitForRequests(11, 10000));
    m_srv->route(screen9, FixtureReply{.body = R"(var v_zb={"data":[]};)"});
    run9->click();
    QTRY_COMPARE_WITH_TIMEOUT(rowsOf(QStringLiteral("海底捞月")), 0, 10000);
    // 1500 ms outlasts the 1000 ms delay, so the stale answer has surely arrived by the time the
    // count and the missing sz000100 are checked.
    QTest::qWait(1500);
    QCOMPARE(rowsOf(QStringLiteral("海底捞月")), 0);
    QCOMPARE(frame->sListView6->topLevelItemCount(), others);
    QVERIFY(!column(frame->sListView6, 0).contains(QStringLiteral("sz000100")));
    QVERIFY(frame->StateLine->isHidden()); // the screen answered again

    // Emptied, one screen asked: waiting, then an answer without stocks.
    frame->sPageControl1->setCurrentIndex(TFrameEye::ClearPage);
    // The clear tab empties the list and hides the state line.
    QCOMPARE(frame->sListView6->topLevelItemCount(), 0);
    QVERIFY(frame->StateLine->isHidden());
    // The 300 ms delay keeps the loading text on the state line right after the click, before the
    // empty answer turns it into the no-data text.
    m_srv->route(screen9, FixtureReply{.body = R"(var v_zb={"data":[]};)", .delayMs = 300});
    run9->click();
    QCOMPARE(frame->StateLine->PlainText(), QStringLiteral("正在加载…"));
    QTRY_COMPARE_WITH_TIMEOUT(frame->StateLine->PlainText(), QStringLiteral("无数据"), 5000);
}

// Choices are stored as combo indexes, not texts, and written by the time the panel is destroyed.
// A new panel restores them and asks with them at once.
void TestEyeFrame::choicesRestoredAfterRestart()
{
    {
        // The panel lives only inside this block, so the store is read after it has been
        // destroyed.
        auto frame = newPanel();
        choose(frame->sComboBox[0], 4); // 20%
        choose(frame->sComboBox[1], 2); // 8%
        choose(frame->sComboBox[2], 4); // 10
        choose(frame->sComboBox[8], 3); // -10
        frame->sRadioButton[2]->click();
    }
    // Type 1 rows, ordered by Index, hold the ten combo indexes: 4, 2 and 4 for boxes 0 to 2, 3
    // for box 8 and 0 elsewhere. Type 2 holds the radio as "3" for the third button, the same
    // number that gives type=hs_yb30 below.
    QCOMPARE(m_store->column("SELECT [Value] FROM Eye WHERE [Type]=1 ORDER BY [Index]"),
             (QStringList{"4", "2", "4", "0", "0", "0", "0", "0", "3", "0"}));
    QCOMPARE(m_store->column("SELECT [Value] FROM Eye WHERE [Type]=2"), QStringList{"3"});

    // Clearing here means the counts below see only the restarted panel's requests.
    m_srv->clearRequests();
    auto frame = newPanel();
    QCOMPARE(frame->sComboBox[0]->currentText(), QStringLiteral("20%"));
    QCOMPARE(frame->sComboBox[8]->currentText(), QStringLiteral("-10"));
    QVERIFY(frame->sRadioButton[2]->isChecked());
    QVERIFY(m_srv->waitForRequests(9, 10000));
    // The restored texts become parameters: 20% gives 0.20, 8% gives 0.08, and 10 gives 10.00.
    QCOMPARE(requestsMatching("hs_hsl=0.20&hs_zf=0.08&hs_lb=10.00&"), 1);
    QCOMPARE(requestsMatching("gl10=,-0.10&"), 1);
    QCOMPARE(requestsMatching("type=hs_yb30&"), 1);
}

// The investor-name box is filled from ReportTitle rows of class 19. Its choice is stored under
// Index 10, so Index runs from 1 to 10 for boxes 0 to 9.
void TestEyeFrame::typedNameStoresMinusOne()
{
    // Rows are inserted in this order, and the first one shown is the first inserted.
    for (const char *name : {"张三", "李四"})
        m_store->dm().ExecuteSql("INSERT INTO ReportTitle (Name, Class, Width) VALUES (?, 19, 0)",
                                 {QString::fromUtf8(name)});
    {
        auto frame = newPanel();
        QComboBox *names = frame->sComboBox[9];
        QCOMPARE(names->count(), 2);
        QCOMPARE(names->currentText(), QStringLiteral("张三"));
        choose(names, 1);
        // Picking the second entry stores index 1 at once, while the panel is still alive.
        QCOMPARE(m_store->column("SELECT [Value] FROM Eye WHERE [Type]=1 AND [Index]=10"), QStringList{"1"});
        names->lineEdit()->clear();
        QTest::keyClicks(names->lineEdit(), QStringLiteral("Wang Wu"));
        QCOMPARE(names->currentText(), QStringLiteral("Wang Wu"));
    }
    // A typed name that matches no entry is stored as -1.
    QCOMPARE(m_store->column("SELECT [Value] FROM Eye WHERE [Type]=1 AND [Index]=10"), QStringList{"-1"});
    auto frame = newPanel();
    // Restoring -1 leaves no selection and empty text; the typed name itself is not kept.
    QCOMPARE(frame->sComboBox[9]->currentIndex(), -1);
    QVERIFY(frame->sComboBox[9]->currentText().isEmpty());
}

// With an empty name, screen 10's button shows one notice box and sends nothing. With a name, the
// investor rows are listed and the name is percent-encoded as UTF-8 in the address.
void TestEyeFrame::investorScreenNeedsName()
{
    auto frame = newPanel();
    QVERIFY(m_srv->waitForRequests(9, 10000));
    {
        // The catcher records the message boxes shown while it lives, so the notice does not block
        // the test.
        ModalCatcher catcher;
        frame->sButton[9]->click();
        QCOMPARE(catcher.texts(), QStringList{"散户名称不能为空!"});
        QCOMPARE(catcher.boxes.at(0).title, QStringLiteral("提示"));
    }
    // The short wait gives any stray request time to show up before asserting there was none.
    QTest::qWait(100);
    QCOMPARE(requestsMatching("/gr"), 0);

    // The directory maps the fixture's stock name to its code. The other investor row finds no
    // entry and keeps an empty code, so it sorts first.
    StockNames().Append(QStringLiteral("SH600000=浦发银行"));
    frame->ClearResults();
    frame->sComboBox[9]->setEditText(QStringLiteral("刘某"));
    frame->sButton[9]->click();
    QTRY_COMPARE_WITH_TIMEOUT(frame->sListView6->topLevelItemCount(), 2, 10000);
    QCOMPARE(column(frame->sListView6, 0), (QStringList{"", "SH600000"}));
    QCOMPARE(column(frame->sListView6, 3), (QStringList{"牛散股", "牛散股"}));
    QCOMPARE(requestsMatching("/gr?s=%E5%88%98%E6%9F%90&callback=jsonp1332753691953"), 1);
}

// The tab widget resizes with its page: kIndicatorPageHeight on IndicatorPage and kPageHeight
// elsewhere. The clear tab returns to the previous page and keeps that page's height. Switching
// tabs asks nothing, so the count stays at 9.
void TestEyeFrame::buttonTabsAndHeight()
{
    auto frame = newPanel();
    QTRY_COMPARE_WITH_TIMEOUT(frame->sListView6->topLevelItemCount(), kRowsOfAllScreens, 10000);
    QCOMPARE(frame->sPageControl1->height(), TFrameEye::kPageHeight);
    frame->sPageControl1->setCurrentIndex(TFrameEye::IndicatorPage);
    QCOMPARE(frame->sPageControl1->height(), TFrameEye::kIndicatorPageHeight);

    frame->sPageControl1->setCurrentIndex(TFrameEye::ClearPage);
    QCOMPARE(frame->sListView6->topLevelItemCount(), 0);
    QCOMPARE(frame->sPageControl1->currentIndex(), int(TFrameEye::IndicatorPage));
    QCOMPARE(frame->sPageControl1->height(), TFrameEye::kIndicatorPageHeight);

    frame->sPageControl1->setCurrentIndex(TFrameEye::InvestorPage);
    QCOMPARE(frame->sPageControl1->height(), TFrameEye::kPageHeight);
    QCOMPARE(m_srv->requests().size(), 9);
}

// The search hook gets the code without its two-letter market prefix: "sh600000".mid(2, 6) is
// "600000". The chart hook gets the full code.
void TestEyeFrame::searchTakesSixDigits()
{
    QStringList searched;
    Shell().searchStock = [&searched](const QString &code) { searched << code; };
    auto frame = newPanel();
    QTRY_COMPARE_WITH_TIMEOUT(frame->sListView6->topLevelItemCount(), kRowsOfAllScreens, 10000);
    frame->sListView6->setCurrentItem(frame->sListView6->topLevelItem(0));
    frame->N1->trigger();
    QCOMPARE(searched, QStringList{column(frame->sListView6, 0).at(0).mid(2, 6)});
    QCOMPARE(searched.at(0).size(), 6);
    QStringList charted;
    Shell().showKline = [&charted](const QString &code) { charted << code; };
    frame->NKline->trigger();
    // cleanup resets only searchStock, so showKline is cleared here before the test ends.
    Shell().showKline = nullptr;
    QCOMPARE(charted, QStringList{column(frame->sListView6, 0).at(0)});
}

// With no store, MyDm is null. The panel still runs every screen and keeps choices in memory, so
// index 2 of the first box shows "7%".
void TestEyeFrame::withoutStore()
{
    m_store.reset();
    QVERIFY(!MyDm);
    auto frame = newPanel();
    QTRY_COMPARE_WITH_TIMEOUT(frame->sListView6->topLevelItemCount(), kRowsOfAllScreens, 10000);
    choose(frame->sComboBox[0], 2);
    frame->sRadioButton[1]->click();
    QCOMPARE(frame->sComboBox[0]->currentText(), QStringLiteral("7%"));
}

void TestEyeFrame::livingScreensShareOneSnapshot()
{
    // Starts from the config init installed and puts the living source ahead of the smartstock
    // service.
    TarselConfig c = TarselConfig::current();
    c.setSourceOrder(QStringLiteral("Screens"), {QStringLiteral("eastmoney"), QStringLiteral("tencent")});
    TarselConfig::install(c);
    QVERIFY(living_test::PointLivingServicesAt(
        {"EastmoneyQuoteList", "EastmoneyDatacenter", "EastmoneyReports"}, m_srv->baseUrl()));
    // The snapshot request comes from the current living sources. page(n) turns it into the target
    // the server sees for page n of 3.
    const LivingRequest *request = LivingSources::Current()->Request(QLatin1String(kSnapshotRequest));
    QVERIFY(request);
    const auto page = [&](int n) {
        return LivingRequestAddress(*request, m_srv->baseUrl(), {{"page", QString::number(n)}})
            .mid(m_srv->baseUrl().size())
            .toUtf8();
    };
    for (int n = 1; n <= 3; ++n)
        m_srv->route(page(n),
                     fixtureReply(QStringLiteral("eastmoney_quote_list/snapshot_page%1_of_3.json").arg(n)));
    // The snapshot cache is a single process-wide instance, so it is emptied to make this panel
    // fetch its own snapshot.
    MarketSnapshotCache::instance().Clear();

    // 活跃股 and 资金股 from one snapshot (four rows each); the report list and the seats are not
    // served here, so 研报股 and 敢死队股 come from the smartstock service, as the rest do.
    auto frame = newPanel();
    // 4 + 4 + (11 - 2 - 1) = 16. The snapshot gives screens 1 and 2 four rows each, in place of
    // their 2 and 1 smartstock rows. The other seven screens give 8.
    constexpr int kRows = 4 + 4 + (kRowsOfAllScreens - 2 - 1);
    QTRY_COMPARE_WITH_TIMEOUT(frame->sListView6->topLevelItemCount(), kRows, 15000);
    // Every snapshot page request carries "fid=f12&", so 3 means one fetch of three pages.
    QCOMPARE(requestsMatching("fid=f12&"), 3);
    QCOMPARE(column(frame->sListView6, 3).count(QStringLiteral("活跃股")), 4);
    QCOMPARE(column(frame->sListView6, 3).count(QStringLiteral("资金股")), 4);
    QTRY_COMPARE(frame->StateLine->PlainText(), QString());

    // 查询所有 again within the minute: the same snapshot, no page asked again.
    const int before = int(m_srv->requests().size());
    // Seven requests, for screens 3 to 9. The two snapshot screens reuse the cached snapshot and
    // ask no page.
    frame->RunAllScreens();
    QVERIFY(m_srv->waitForRequests(before + 7, 10000)); // the smartstock screens ask again
    QTest::qWait(300);
    QTRY_COMPARE(frame->sListView6->topLevelItemCount(), kRows);
    QCOMPARE(requestsMatching("fid=f12&"), 3);

    // A snapshot missing a page, and no smartstock answer either: the line says both.
    MarketSnapshotCache::instance().Clear();
    // With the cache cleared, page 2 now fails and screen 1's smartstock address returns 404.
    // Button 0 runs screen 1 alone.
    m_srv->route(page(2), FixtureReply{503, {}, {}});
    m_srv->route(target(1, firstItems()).toUtf8(), FixtureReply{404, {}, {}});
    frame->sButton[0]->click();
    QTRY_COMPARE_WITH_TIMEOUT(frame->StateLine->PlainText(),
                              QStringLiteral("数据源无响应: eastmoney (行情快照不完整, 第 2/3 页: HTTP 503), "
                                             "tencent (HTTP 404)"),
                              10000);
    // The rows of the last whole snapshot stay.
    QCOMPARE(column(frame->sListView6, 3).count(QStringLiteral("活跃股")), 4);
    // Puts the living services back on their bundled addresses, so later tests do not point at
    // this fixture server.
    living_test::UseBundledLivingSources();
}

QTEST_MAIN(TestEyeFrame)
#include "test_eye_frame.moc"
