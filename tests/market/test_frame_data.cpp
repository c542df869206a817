// The market-data panel fed by the fixture server.
#include "config.h"
#include "data_panel.h"
#include "data_query_bar.h"
#include "data_row.h"
#include "data_test_support.h"
#include "edit_ex.h"
#include "fixture_server.h"
#include "frame_data.h"
#include "messages.h"
#include "shell.h"
#include "source_failure_line.h"
#include "text_codec.h"
#include "web_test_support.h"

#include "../quotes/frame_test_support.h"
#include "../quotes/modal_catcher.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWebEngineSettings>
#include <QWebEngineView>

using namespace data_test;
using namespace quotes_test;

namespace
{

// Rebuilds the exact path the panel asks for one seat list, so routes and waits match byte for
// byte. For example, seatTarget("jgzz", "buy", 5) gives
// "/stock/longhubang/jgzz_ajax.php?callback=jsonp1342538668547&_=1342538668546&type=buy&day=5".
QByteArray seatTarget(const char *group, const char *side, int days)
{
    return QByteArray("/stock/longhubang/") + group +
           "_ajax.php?callback=jsonp1342538668547&_=1342538668546&type=" + side +
           "&day=" + QByteArray::number(days);
}

// Each row as "caption|col1|...", and the header captions.
QStringList rowsOf(const QTreeWidget *list, int columns = 3)
{
    QStringList rows;
    // Only the first columns cells of each top-level item are read. With columns 2 a row reads
    // "000001|平安银行", and a column the list lacks gives an empty cell.
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QStringList cells;
        for (int c = 0; c < columns; ++c)
            cells << list->topLevelItem(i)->text(c);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

} // namespace

class TestFrameData : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void freshPanelListsFiveDaySeats();
    void rankingButtons_data();
    void rankingButtons();
    void branchKeywordsOfferNamesHoldingEveryWord_data();
    void branchKeywordsOfferNamesHoldingEveryWord();
    void branchListKeys();
    void switchingPagesAndBackLeavesListsEmpty();
    void marginByDateThenRowClickFillsLowerList();
    void emptyBranchNameIsRefused();
    void branchHistoryQuery();
    void rowsOfAnEarlierQueryAreDropped();
    void manyRowsAllShownInBatches();
    void sortedListsKeepOrderAcrossSlices();
    void withoutStoreNoRows();
    void everySourceFailingShowsOneLineInsteadOfRows();
    void listSaysWhenWaitingAndWhenEmpty();

private:
    void open();
    // The two lists the panel shows its rows in; every test reads them through these.
    QTreeWidget *upper() const { return m_frame->sListView1; }
    QTreeWidget *lower() const { return m_frame->sListView2; }

    // Made with its routes in each init, and reset in cleanup only after the panel is gone.
    std::unique_ptr<FixtureServer> m_srv;
    // A temporary store the panel reads names from; withoutStoreNoRows drops it before opening, to
    // show that nothing is listed without it.
    std::unique_ptr<TempStore> m_store;
    // Owns the sheet and the panel built into it, so resetting it destroys the panel.
    std::unique_ptr<QWidget> m_window;
    // Not owned: it points into m_window's children and is cleared along with them in cleanup.
    TFrameData *m_frame = nullptr;
};

// Runs once, so that data goes to a temporary folder and the Data panel is registered before any
// test asks the factory for it.
void TestFrameData::initTestCase()
{
    UseTemporaryDataFolder();
    RegisterDataPanel();
}

void TestFrameData::init()
{
    m_srv = std::make_unique<FixtureServer>();
    QVERIFY(m_srv->start());
    TarselConfig c;
    // Every service these lists use points at the fixture server.
    for (Service s : {Service::NeteaseMarketData, Service::Ifeng, Service::Jqka10, Service::Hexun})
        c.setServiceBase(s, m_srv->baseUrl());
    c.ownServiceBase = m_srv->baseUrl() + QStringLiteral("/1/");
    // The Parts' services first, as the lists here are theirs; the data centre is asked next, on
    // the fixture server too.
    c.setSourceOrder("MarketData", {"netease", "eastmoney"});
    // The order is the one failure lines list sources in, as in "netease (HTTP 404), eastmoney
    // (HTTP 404)" further down.
    c.setSourceOrder("Seats", {"ifeng", "eastmoney"});
    c.setSourceOrder("Margin", {"10jqka", "eastmoney"});
    c.setMinIntervalMs(QString(), 0);
    TarselConfig::install(c);
    QVERIFY(PointDataCentreAt(m_srv->baseUrl()));
    // Four seat lists, two groups by two sides over five days. Each is served from the ifeng
    // fixture named after them, for example ifeng/jgzz_buy.js for seatTarget("jgzz", "buy", 5).
    for (const char *group : {"jgzz", "gsdzz"})
        for (const char *side : {"buy", "sell"})
            m_srv->route(
                seatTarget(group, side, 5),
                FixtureReply{
                    .body = fixtureBytes(
                        QStringLiteral("ifeng/%1_%2.js").arg(QLatin1String(group), QLatin1String(side)))});
    m_srv->route("/SelfRanking.aspx", FixtureReply{.body = fixtureBytes("hexun/self_ranking.html")});
    m_srv->route("/agencyRanking.aspx", FixtureReply{.body = fixtureBytes("hexun/agency_ranking.html")});
    // The margin routes answer only the date 2012-07-16 and the stock 000002, the two queries
    // marginByDateThenRowClickFillsLowerList makes.
    m_srv->route("//datacenter/Trade/Profit/?stype=time&starttime=2012-07-16",
                 FixtureReply{.body = fixtureBytes("10jqka/margin_day.html")});
    m_srv->route("//datacenter/Trade/Profit/?stype=code&stock=000002&sort=desc&value=tradedate",
                 FixtureReply{.body = fixtureBytes("10jqka/margin_600000.html")});
    // A fresh store per test, so names from one test never show in another.
    m_store = std::make_unique<TempStore>();
}

void TestFrameData::cleanup()
{
    // The window goes first, so the panel is destroyed while the store and the server still exist.
    m_window.reset();
    m_frame = nullptr;
    m_store.reset();
    m_srv.reset();
    UseBundledSources();
}

void TestFrameData::open()
{
    // The window is shown and exposed before the panel is built, so the panel goes into a sheet
    // that already has its size.
    m_window = std::make_unique<QWidget>();
    m_window->resize(1000, 700);
    auto *layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    auto *sheet = new QWidget(m_window.get());
    layout->addWidget(sheet);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // The Data tab's factory builds the panel into the sheet. If the result is not a TFrameData,
    // the cast gives null and the test stops.
    m_frame = qobject_cast<TFrameData *>(MainPanelFactory(MainTab::Data)(sheet));
    QVERIFY(m_frame);
    // Opening counts as done only once the panel itself shows.
    QVERIFY(WaitUntil([&] { return m_frame->isVisible(); }));
}

void TestFrameData::freshPanelListsFiveDaySeats()
{
    open();
    // Opening the panel alone asks for the four seat lists, giving three buy rows above and two
    // sell rows below.
    QVERIFY(
        WaitUntil([&] { return upper()->topLevelItemCount() == 3 && lower()->topLevelItemCount() == 2; }));
    // Buy side above, sell side below, newest first, the last column telling the seat.
    QCOMPARE(rowsOf(upper(), 9), QStringList({"2012-07-16|600000|浦发银行|9.35|5012.3|0|5012.3|2.15|机构",
                                              "2012-07-15|002230|科大讯飞|25.1|3001|100|2901|10.01|敢死队",
                                              "2012-07-13|000001|平安银行|15.2|812|12|800|-1.2|机构"}));
    QCOMPARE(rowsOf(lower(), 9), QStringList({"2012-07-16|300059|东方财富|12.3|10|2100|-2090|-9.98|敢死队",
                                              "2012-07-12|600519|贵州茅台|210|0|9000|-9000|-3.2|机构"}));
    // Both lists share one layout: nine columns, with 日期 first and a 60-pixel seat column last.
    for (QTreeWidget *list : {upper(), lower()}) {
        QCOMPARE(list->columnCount(), 9);
        QCOMPARE(list->headerItem()->text(8), QStringLiteral("席位"));
        QCOMPARE(list->columnWidth(8), 60);
        QCOMPARE(list->headerItem()->text(0), QStringLiteral("日期"));
        // The seat column is not pushed past the panel's edge by the filling column.
        int total = 0;
        for (int i = 0; i < list->columnCount(); ++i)
            total += list->columnWidth(i);
        // The column widths together must fit within the larger of the panel's and its parent's
        // widths; the total is printed on failure.
        QVERIFY2(total <= qMax(m_frame->width(), m_frame->parentWidget()->width()),
                 qPrintable(QString::number(total)));
    }
    QVERIFY(m_frame->SeatButtons->Button(1)->isChecked());
    QVERIFY(m_frame->MyEdit1->isHidden());

    // 搜索 and K线 beside it take the selected row's code (the list without focus: the lower one).
    QStringList asked;
    // The shell's hooks are swapped for lambdas that record what they are given.
    Shell().searchStock = [&asked](const QString &code) { asked << code; };
    Shell().showKline = [&asked](const QString &code) { asked << QStringLiteral("K线 ") + code; };
    // The lower list's first row is 300059, so both actions must ask for that code.
    lower()->setCurrentItem(lower()->topLevelItem(0));
    m_frame->N1->trigger();
    m_frame->NKline->trigger();
    // Cleared before the compare, because a failing QCOMPARE returns at once and would leave hooks
    // that refer to the local list after it is gone.
    Shell().searchStock = nullptr;
    Shell().showKline = nullptr;
    QCOMPARE(asked, QStringList({"300059", "K线 300059"}));
}

void TestFrameData::rankingButtons_data()
{
    // stocks picks the stock or branch ranking subpage, button picks the toggle to click, target
    // is the request that must go out, and rows holds the first three columns expected.
    QTest::addColumn<bool>("stocks");
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("stocks, quarter") << true << 1 << "/SelfRanking.aspx" << QStringList{"1|600036|招商银行"};
    QTest::newRow("stocks, year") << true << 2 << "/SelfRanking.aspx" << QStringList{"1|600519|贵州茅台"};
    QTest::newRow("branches, year") << false << 2 << "/agencyRanking.aspx?order=0"
                                    << QStringList{"1|中国银河证券股份有限公司绍兴证券营业部|99"};
}

void TestFrameData::rankingButtons()
{
    QFETCH(bool, stocks);
    QFETCH(int, button);
    QFETCH(QString, target);
    QFETCH(QStringList, rows);
    open();
    m_frame->sPageControl2->setCurrentIndex(TFrameData::TrackPage);
    m_frame->sPageControl1->setCurrentIndex(stocks ? TFrameData::StockRankSubPage
                                                   : TFrameData::BranchRankSubPage);
    DataToggleRow *buttons = stocks ? m_frame->StockRankButtons : m_frame->BranchRankButtons;
    QTest::mouseClick(buttons->Button(button), Qt::LeftButton);
    // Waiting on the row count first means the compare runs only once the whole answer is in.
    QVERIFY(WaitUntil([&] { return upper()->topLevelItemCount() == rows.size(); }));
    QCOMPARE(rowsOf(upper()), rows);
    QCOMPARE(upper()->columnCount(), 7);
    // The rows alone could have come from another request, so the target is checked as actually
    // sent.
    QVERIFY(WaitForRequest(*m_srv, target.toUtf8()));
    // Only the stock ranking's last column is checked for its width.
    if (stocks)
        QCOMPARE(upper()->columnWidth(6), 110);
}

void TestFrameData::branchKeywordsOfferNamesHoldingEveryWord_data()
{
    // The text is split into words, and a name is offered only when it holds every word, in any
    // order.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("two words") << "国信 泰然九路"
                               << QStringList{"国信证券股份有限公司深圳泰然九路证券营业部"};
    QTest::newRow("words in any order")
        << "绍兴 银河" << QStringList{"中国银河证券股份有限公司绍兴证券营业部"};
    // No stored name holds the word "OR", so nothing is offered.
    QTest::newRow("a quote is only a character") << "国信' OR '1'='1" << QStringList{};
}

void TestFrameData::branchKeywordsOfferNamesHoldingEveryWord()
{
    QFETCH(QString, text);
    QFETCH(QStringList, names);
    open();
    m_frame->sPageControl2->setCurrentIndex(TFrameData::BranchPage);
    m_frame->sEdit1->setText(text);
    QStringList offered;
    for (int i = 0; i < m_frame->sListBox1->count(); ++i)
        offered << m_frame->sListBox1->item(i)->text();
    QCOMPARE(offered, names);
    // The list shows only when it has names to offer.
    QCOMPARE(m_frame->sListBox1->isVisible(), !names.isEmpty());
    // More than one name for one word: every name holding it.
    m_frame->sEdit1->setText(QStringLiteral("国信"));
    // Five stored names hold 国信, and all of them are offered.
    QCOMPARE(m_frame->sListBox1->count(), 5);
    m_frame->sEdit1->clear();
    QVERIFY(m_frame->sListBox1->isHidden());
}

void TestFrameData::branchListKeys()
{
    open();
    m_frame->sPageControl2->setCurrentIndex(TFrameData::BranchPage);
    m_frame->sEdit1->setFocus();
    m_frame->sEdit1->setText(QStringLiteral("国信"));
    QVERIFY(m_frame->sListBox1->isVisible());
    // The arrows are sent to the edit, not to the list: two Downs land on row 1 and one Up goes
    // back to row 0.
    QTest::keyClick(m_frame->sEdit1, Qt::Key_Down);
    QTest::keyClick(m_frame->sEdit1, Qt::Key_Down);
    QCOMPARE(m_frame->sListBox1->currentRow(), 1);
    QTest::keyClick(m_frame->sEdit1, Qt::Key_Up);
    QCOMPARE(m_frame->sListBox1->currentRow(), 0);
    const QString first = m_frame->sListBox1->item(0)->text();
    QCOMPARE(m_frame->sEdit1->text(), QStringLiteral("国信")); // the arrows do not move the cursor's text
    // Return copies the highlighted name, here the first one, into the edit and closes the list.
    QTest::keyClick(m_frame->sEdit1, Qt::Key_Return);
    QCOMPARE(m_frame->sEdit1->text(), first);
    QVERIFY(m_frame->sListBox1->isHidden());
    // Escape on a closed list leaves it closed.
    QTest::keyClick(m_frame->sEdit1, Qt::Key_Escape);
    QVERIFY(m_frame->sListBox1->isHidden());
}

void TestFrameData::switchingPagesAndBackLeavesListsEmpty()
{
    open();
    QVERIFY(WaitUntil([&] { return upper()->topLevelItemCount() == 3; }));
    // Leaving for the block page and coming back empties both lists, columns included.
    m_frame->sPageControl2->setCurrentIndex(TFrameData::BlockPage);
    m_frame->sPageControl2->setCurrentIndex(TFrameData::SeatsPage);
    // The pause gives any late seat rows time to arrive, so the counts below show they were
    // dropped rather than not yet in.
    Pause(200);
    for (QTreeWidget *list : {upper(), lower()}) {
        QCOMPARE(list->topLevelItemCount(), 0);
        QCOMPARE(list->columnCount(), 0);
    }
    QVERIFY(lower()->isVisibleTo(m_frame));
    // Clicking the seat button again asks for the lists anew and fills them as on opening.
    QTest::mouseClick(m_frame->SeatButtons->Button(1), Qt::LeftButton);
    QVERIFY(
        WaitUntil([&] { return upper()->topLevelItemCount() == 3 && lower()->topLevelItemCount() == 2; }));
}

void TestFrameData::marginByDateThenRowClickFillsLowerList()
{
    open();
    m_frame->sPageControl2->setCurrentIndex(TFrameData::MarginPage);
    // The date matches the time route set in init.
    m_frame->MarginBar->sDateEdit1->setDate(QDate(2012, 7, 16));
    QTest::mouseClick(m_frame->MarginBar->sButton1, Qt::LeftButton);
    QVERIFY(WaitUntil([&] { return upper()->topLevelItemCount() == 3; }));
    // Arrival order: Shenzhen first.
    QCOMPARE(rowsOf(upper(), 2), QStringList({"000001|平安银行", "000002|万科A", "600000|浦发银行"}));
    QCOMPARE(upper()->columnCount(), 9);
    QCOMPARE(upper()->columnWidth(8), 110);
    // The second row is 000002, which the stock route in init answers with three dates.
    QTreeWidgetItem *row = upper()->topLevelItem(1);
    QTest::mouseClick(upper()->viewport(), Qt::LeftButton, {}, upper()->visualItemRect(row).center());
    QVERIFY(WaitUntil([&] { return lower()->topLevelItemCount() == 3; }));
    QCOMPARE(rowsOf(lower(), 2),
             QStringList({"2012-07-16|2735.12", "2012-07-13|2722.72", "2012-07-12|2744.12"}));
    QCOMPARE(lower()->columnCount(), 6);
    QCOMPARE(lower()->columnWidth(5), 110);
    // Filling the lower list leaves the upper one untouched.
    QCOMPARE(upper()->topLevelItemCount(), 3);
}

void TestFrameData::emptyBranchNameIsRefused()
{
    open();
    m_frame->sPageControl2->setCurrentIndex(TFrameData::BranchPage);
    const int before = int(m_srv->requests().size());
    // Records message boxes instead of letting them block the test.
    ModalCatcher catcher;
    QTest::mouseClick(m_frame->sButton6, Qt::LeftButton);
    QTRY_COMPARE(catcher.boxes.size(), 1);
    QCOMPARE(catcher.boxes.at(0).text, QStringLiteral("营业部名称不能为空!"));
    QCOMPARE(catcher.boxes.at(0).title, QStringLiteral("提示"));
    // Any request the click could set off has time to reach the server, so an unchanged count
    // means none was sent.
    Pause(200);
    QCOMPARE(int(m_srv->requests().size()), before);
}

void TestFrameData::branchHistoryQuery()
{
    const QString branch = QStringLiteral("国信证券股份有限公司深圳泰然九路证券营业部");
    // The panel sends the branch name in GBK, so the route key is the GBK bytes, percent-encoded.
    m_srv->route("//datacenter/Trade/Longhu/?stype=organ&organ=" +
                     QByteArray(ToGbk(branch)).toPercentEncoding(),
                 FixtureReply{.body = fixtureBytes("10jqka/longhu_organ.html")});
    // The detail page lives under the panel's own service at "/1/", keyed by the code and date of
    // the clicked row.
    ServeHtml(*m_srv, "/1/qgqp.aspx?s=002230&d=2012-07-13", "<html><body>qgqp</body></html>");
    open();
    m_frame->sPageControl2->setCurrentIndex(TFrameData::BranchPage);
    m_frame->sEdit1->setText(branch);
    QTest::mouseClick(m_frame->sButton6, Qt::LeftButton);
    QVERIFY(WaitUntil([&] { return upper()->topLevelItemCount() == 3; }));
    QCOMPARE(rowsOf(upper()), QStringList({"600000|浦发银行|2012-07-16", "002230|科大讯飞|2012-07-13",
                                           "300059|东方财富|2012-07-12"}));
    // Row 1 is 002230 of 2012-07-13, the pair the served page is keyed on.
    QTreeWidgetItem *row = upper()->topLevelItem(1);
    QTest::mouseClick(upper()->viewport(), Qt::LeftButton, {}, upper()->visualItemRect(row).center());
    QVERIFY(WaitForPage(m_frame->MyWeb, m_srv->baseUrl() + "/1/qgqp.aspx?s=002230&d=2012-07-13"));
    // A long detail page can be scrolled.
    QVERIFY(m_frame->MyWeb->page()->settings()->testAttribute(QWebEngineSettings::ShowScrollBars));
}

void TestFrameData::rowsOfAnEarlierQueryAreDropped()
{
    open();
    QVERIFY(WaitUntil([&] { return upper()->topLevelItemCount() == 3; }));
    // Each row carries the number of the request it belongs to, and the panel keeps only the rows
    // of its current request.
    const qint32 current = m_frame->Request();
    for (qint32 request : {current - 1, current}) {
        // sendEvent delivers at once, and WParam 1 puts the row in the upper list.
        TMessageEvent e(WM_DATA_RESULT, 1, DataRowOf({"2099-01-01", "600000"}, request));
        QCoreApplication::sendEvent(m_frame, &e);
    }
    // Moves held rows into the lists now, so the count can be checked without waiting.
    m_frame->FlushPending();
    // Three seat rows plus the one from the current request; its 2099 date puts it first in the
    // date-sorted list.
    QCOMPARE(upper()->topLevelItemCount(), 4);
    QCOMPARE(upper()->topLevelItem(0)->text(0), QStringLiteral("2099-01-01"));
}

void TestFrameData::manyRowsAllShownInBatches()
{
    // Builds 3000 records with SYMBOL 600000 to 602999, the first without a leading comma, wrapped
    // in a callback.
    QByteArray body = "callback_1940704981({\"list\":[";
    for (int i = 0; i < 3000; ++i)
        body += QStringLiteral(
                    "%1{\"SYMBOL\":\"%2\",\"SNAME\":\"n\",\"TDATE\":\"2012-07-16\",\"TCLOSE\":1,\"PCHG\":1,"
                    "\"SMEBTSTOCK1\":\"r\",\"VOTURNOVER\":1,\"SCSTC27\":1,\"VATURNOVER\":1,"
                    "\"SMEBTSTOCK11\":\"s\"}")
                    .arg(i ? "," : "")
                    .arg(600000 + i)
                    .toUtf8();
    body += "]})";
    m_srv->route("/hs/marketdata/service/lhb.php", FixtureReply{.body = body});
    open();
    m_frame->sPageControl2->setCurrentIndex(TFrameData::TrackPage);
    QTest::mouseClick(m_frame->TradeBar->sButton1, Qt::LeftButton);
    QVERIFY(WaitUntil([&] { return upper()->topLevelItemCount() == 3000; }));
    // All rows are in, and none is held back for a later slice.
    QVERIFY(!m_frame->RowsPending());
    // Unsorted: arrival order.
    QCOMPARE(upper()->topLevelItem(0)->text(0), QStringLiteral("600000"));
    QCOMPARE(upper()->topLevelItem(2999)->text(0), QStringLiteral("602999"));
    QCOMPARE(upper()->columnCount(), 10);
}

void TestFrameData::sortedListsKeepOrderAcrossSlices()
{
    // Seats: both lists sorted by date, descending; rows of equal dates stay in arrival order.
    open();
    QVERIFY(
        WaitUntil([&] { return upper()->topLevelItemCount() == 3 && lower()->topLevelItemCount() == 2; }));
    // The rows already listed start the expected lists, compared on their first two columns.
    QStringList expected[2] = {rowsOf(upper(), 2), rowsOf(lower(), 2)};
    const qint32 request = m_frame->Request();
    constexpr int kEach = 4000;
    // 4000 rows per side. The month is 1 + i*7 % 12 and the day is 1 + i*13 % 28, so i = 0 gives
    // 2012-01-01, i = 1 gives 2012-08-14 and i = 12 gives 2012-01-17. The pair repeats every 84
    // rows, so only 84 distinct dates occur.
    for (int i = 0; i < kEach; ++i) {
        for (int side : {0, 1}) {
            // Dates in a scrambled order, many of them equal; the name tells the arrival.
            const QString date = QStringLiteral("2012-%1-%2")
                                     .arg(1 + i * 7 % 12, 2, 10, QLatin1Char('0'))
                                     .arg(1 + i * 13 % 28, 2, 10, QLatin1Char('0'));
            const QString name = QStringLiteral("n%1").arg(i);
            // Side 0 goes to the upper list with WParam 1 and side 1 to the lower list with WParam
            // 2, all under the current request.
            TMessageEvent e(WM_DATA_RESULT, side == 0 ? 1 : 2, DataRowOf({date, name}, request));
            QCoreApplication::sendEvent(m_frame, &e);
            expected[side] << date + "|" + name;
        }
    }
    // One slice ends when its time is up, long before 8000 rows are in.
    m_frame->FlushPending();
    QVERIFY(m_frame->RowsPending());
    // Part of the slice was shown beyond the first five rows.
    QVERIFY(upper()->topLevelItemCount() + lower()->topLevelItemCount() > 5);
    QVERIFY(WaitUntil([&] { return !m_frame->RowsPending(); }, 20000));
    for (QStringList &rows : expected)
        std::stable_sort(rows.begin(), rows.end(), [](const QString &a, const QString &b) {
            return a.section('|', 0, 0).compare(b.section('|', 0, 0), Qt::CaseInsensitive) > 0;
        });
    QCOMPARE(rowsOf(upper(), 2), expected[0]);
    QCOMPARE(rowsOf(lower(), 2), expected[1]);
}

void TestFrameData::withoutStoreNoRows()
{
    // Dropped before open, so the panel runs without a store.
    m_store.reset();
    open();
    Pause(500);
    // The requests still go out; the pauses give their answers time to arrive before the counts
    // are checked.
    QVERIFY(WaitForRequest(*m_srv, seatTarget("gsdzz", "sell", 5)));
    Pause(300);
    QCOMPARE(upper()->topLevelItemCount(), 0);
    QCOMPARE(lower()->topLevelItemCount(), 0);
    m_frame->sPageControl2->setCurrentIndex(TFrameData::BranchPage);
    m_frame->sEdit1->setText(QStringLiteral("国信"));
    // Without a store, no branch name is offered either.
    QCOMPARE(m_frame->sListBox1->count(), 0);
}

void TestFrameData::everySourceFailingShowsOneLineInsteadOfRows()
{
    open();
    QVERIFY(WaitUntil([&] { return upper()->topLevelItemCount() == 3; }));
    // Seat rows came in, so no failure line shows.
    QVERIFY(m_frame->FailureLine->isHidden());
    m_frame->sPageControl2->setCurrentIndex(TFrameData::TrackPage);

    // Neither NetEase nor the data centre answers: one line says so, and no row is listed.
    QTest::mouseClick(m_frame->TradeBar->sButton1, Qt::LeftButton);
    QVERIFY(WaitUntil(
        [&] { return m_frame->FailureLine->PlainText().startsWith(QStringLiteral("数据源无响应")); }));
    QCOMPARE(m_frame->FailureLine->PlainText(),
             QStringLiteral("数据源无响应: netease (HTTP 404), eastmoney (HTTP 404)"));
    // A flush adds no row for the failure.
    m_frame->FlushPending();
    QCOMPARE(upper()->topLevelItemCount(), 0);
    QWidget *openedOver = nullptr;
    // The hook records the widget it is opened over; the health link must open it over the top
    // window.
    Shell().showSourceHealth = [&openedOver](QWidget *parent) { openedOver = parent; };
    Q_EMIT m_frame->FailureLine->linkActivated(QStringLiteral("health"));
    Shell().showSourceHealth = nullptr;
    QCOMPARE(openedOver, m_window.get());

    // The data centre answers the next query (three pages of three rows): rows, and no line.
    m_srv->route("/api/data/v1/get",
                 FixtureReply{.body = fixtureBytes("eastmoney_datacenter/billboard.json")});
    QTest::mouseClick(m_frame->TradeBar->sButton1, Qt::LeftButton);
    // The line says it is loading as soon as the query goes out, before any answer arrives.
    QCOMPARE(m_frame->FailureLine->PlainText(), QStringLiteral("正在加载…"));
    QVERIFY(WaitUntil([&] { return upper()->topLevelItemCount() == 9 && !m_frame->RowsPending(); }));
    QCOMPARE(upper()->topLevelItem(0)->text(0), QStringLiteral("000504"));
    QVERIFY(m_frame->FailureLine->isHidden());

    // A failure of a superseded query is dropped as its rows are; the latest one's is never a row.
    const qint32 current = m_frame->Request();
    // Failure messages use kSourceFailureKind as their WParam and carry the text in the sixth
    // field; only the current request's failure shows the line.
    for (qint32 request : {current - 1, current}) {
        TMessageEvent e(WM_DATA_RESULT, kSourceFailureKind,
                        DataRowOf({"", "", "", "", "", "数据源无响应: eastmoney (拒绝连接)"}, request));
        QCoreApplication::sendEvent(m_frame, &e);
        QCOMPARE(m_frame->FailureLine->isVisible(), request == current);
    }
    m_frame->FlushPending();
    // The nine rows stay, and the current request's failure is the line's text.
    QCOMPARE(upper()->topLevelItemCount(), 9);
    QCOMPARE(m_frame->FailureLine->PlainText(), QStringLiteral("数据源无响应: eastmoney (拒绝连接)"));
}

void TestFrameData::listSaysWhenWaitingAndWhenEmpty()
{
    open();
    QVERIFY(WaitUntil([&] { return upper()->topLevelItemCount() == 3 && !m_frame->RowsPending(); }));
    QVERIFY(m_frame->FailureLine->isHidden());
    // The 2012-07-17 margin route answers with a page holding an empty table.
    m_srv->route("//datacenter/Trade/Profit/?stype=time&starttime=2012-07-17",
                 FixtureReply{.body = "<html><body><table></table></body></html>"});
    // The original's empty page counts as no answer; the data centre, asked next, has no rows.
    m_srv->route("/api/data/v1/get", FixtureReply{.body = fixtureBytes("eastmoney_datacenter/no_rows.json")});
    m_frame->sPageControl2->setCurrentIndex(TFrameData::MarginPage);
    QVERIFY(m_frame->FailureLine->isHidden()); // nothing asked yet

    // Waiting for the first answer, then an answer without rows.
    m_frame->MarginBar->sDateEdit1->setDate(QDate(2012, 7, 17));
    QTest::mouseClick(m_frame->MarginBar->sButton1, Qt::LeftButton);
    // The line is visible at once, before any answer.
    QVERIFY(m_frame->FailureLine->isVisible());
    QCOMPARE(m_frame->FailureLine->PlainText(), QStringLiteral("正在加载…"));
    QVERIFY(WaitUntil([&] { return m_frame->FailureLine->PlainText() == QStringLiteral("无数据"); }));
    QCOMPARE(upper()->topLevelItemCount(), 0);

    // A day with rows (the data centre, which answered last and is asked first, is down now): the
    // line goes as they arrive.
    m_srv->route("/api/data/v1/get", FixtureReply{.status = 503});
    m_frame->MarginBar->sDateEdit1->setDate(QDate(2012, 7, 16));
    QTest::mouseClick(m_frame->MarginBar->sButton1, Qt::LeftButton);
    QVERIFY(WaitUntil([&] { return upper()->topLevelItemCount() == 3 && !m_frame->RowsPending(); }));
    QVERIFY(m_frame->FailureLine->isHidden());

    // The service is gone: the line names it.
    m_srv->stop();
    m_frame->MarginBar->sDateEdit1->setDate(QDate(2012, 7, 17));
    QTest::mouseClick(m_frame->MarginBar->sButton1, Qt::LeftButton);
    QVERIFY(WaitUntil(
        [&] { return m_frame->FailureLine->PlainText().startsWith(QStringLiteral("数据源无响应")); }));
    QCOMPARE(m_frame->FailureLine->PlainText(),
             QStringLiteral("数据源无响应: 10jqka (拒绝连接), eastmoney (拒绝连接)"));
}

// A full application, since the test opens widgets and a web view.
QTEST_MAIN(TestFrameData)
#include "test_frame_data.moc"
