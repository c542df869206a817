// The 资金 rankings on the living quote list: the measure each tab shows, the rows read from
// recorded replies, and the ranking workers asking their sources.
#include "bbd_test_support.h"
#include "ddx_post.h"
#include "ddx_threads.h"
#include "flow_rankings.h"
#include "living_reader.h"

#include <QtTest>

using namespace bbd_test;
using living_test::BundledRequest;
using living_test::LivingTarget;

namespace
{

// What the ranking workers post, one line each: "wParam request text".
class Sink : public QObject
{
public:
    // Lines in arrival order. wParam 2 is a caption, 0 a row, 1 the end mark and 3 a failure text.
    QStringList got;

protected:
    bool event(QEvent *e) override
    {
        // Only rank messages are turned into lines; every other event goes to QObject.
        if (int(e->type()) != WM_DDX_RANK)
            return QObject::event(e);
        auto *m = static_cast<TMessageEvent *>(e);
        if (const auto *row = m->Record<TDDXRankRow>())
            got << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                       .arg(m->WParam)
                       .arg(row->Request)
                       .arg(row->Code.text(), row->Name.text(), row->Price.text(), row->Change.text(),
                            row->Value.text());
        else if (const auto *text = m->Record<TDDXRankText>())
            got << QStringLiteral("%1 %2 %3").arg(m->WParam).arg(text->Request).arg(text->Text);
        else if (const auto *mark = m->Record<TDDXRequestMark>())
            got << QStringLiteral("%1 %2 end").arg(m->WParam).arg(mark->Request);
        return true;
    }
};

// Reads the fixture as the reply to the bundled request. The tab then picks the field shown, and
// stocks tells a stock list from a board list.
FlowRanking rankingOf(const QString &request, const QString &fixture, int tab, bool stocks)
{
    const LivingRequest record = BundledRequest(request);
    const LivingReply reply = ReadLivingReply(record, fixtureText(fixture));
    return FlowRankRows(record, reply.rows, FlowRankField(tab), stocks);
}

} // namespace

class TestFlowRankings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void tabMeasures_data();
    void tabMeasures();
    void rowsOfRecordedReply();
    void stockRankingFromLivingList();
    void sectorRankingFromBoards();
    void throttledListEndsWithoutRows();
    void everySourceFailingSaysWhich();

private:
    std::unique_ptr<FixtureServer> m_server;
    // The sink is a member that lives as long as the test object, so init must clear its lines
    // before each test.
    Sink m_sink;
};

void TestFlowRankings::init()
{
    m_server = std::make_unique<FixtureServer>();
    QVERIFY(m_server->start());
    useServer(*m_server, false);
    m_sink.got.clear();
}

// Each tab maps to one field and one caption. The expected value comes from the first row of the
// recorded list.
void TestFlowRankings::tabMeasures_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("firstValue"); // of 科大讯飞
    QTest::newRow("DDX排名") << 0 << "f62"
                             << "主力净流入(万元)"
                             << "109296.65";
    QTest::newRow("DDY排名") << 1 << "f184"
                             << "主力净占比(%)"
                             << "12.62";
    QTest::newRow("DDZ排名") << 2 << "f69"
                             << "超大单净占比(%)"
                             << "11.85";
    QTest::newRow("DDX连续") << 3 << "f267"
                             << "3日主力净流入(万元)"
                             << "159883.42";
    QTest::newRow("DDX5日内") << 4 << "f164"
                              << "5日主力净流入(万元)"
                              << "209334.12";
    QTest::newRow("DDX10日内") << 5 << "f174"
                               << "10日主力净流入(万元)"
                               << "182253.06";
    QTest::newRow("DDX60日") << 6 << "f175"
                             << "10日主力净占比(%)"
                             << "3.21";
    QTest::newRow("大单差") << 7 << "f72"
                            << "大单净流入(万元)"
                            << "6679.48";
    QTest::newRow("特大单差") << 8 << "f66"
                              << "超大单净流入(万元)"
                              << "102617.16";
    QTest::newRow("DDX5分钟涨速") << 9 << "f11"
                                  << "5分钟涨跌(%)"
                                  << "0.15";
    // A tab past the last has no field and no caption, yet the rows are still read.
    QTest::newRow("no such tab") << 10 << ""
                                 << ""
                                 << "";
}

void TestFlowRankings::tabMeasures()
{
    QFETCH(int, tab);
    QTEST(FlowRankField(tab), "field");
    const FlowRanking r = rankingOf("eastmoney.rank_stocks", "eastmoney_push2/rank_stocks.json", tab, true);
    QTEST(r.caption, "caption");
    // Five rows come out for every tab, the unknown one included.
    QCOMPARE(int(r.rows.size()), 5);
    QTEST(r.rows.front().value, "firstValue");
}

void TestFlowRankings::rowsOfRecordedReply()
{
    const FlowRanking r = rankingOf("eastmoney.rank_stocks", "eastmoney_push2/rank_stocks.json", 0, true);
    // Stock codes gain their market prefix, so 002230 becomes SZ002230. Price and change stay as
    // the reply's text.
    QCOMPARE(r.rows[0].code, QString("SZ002230"));
    QCOMPARE(r.rows[0].name, QString("科大讯飞"));
    QCOMPARE(r.rows[0].price, QString("47.10"));
    QCOMPARE(r.rows[0].change, QString("1.10"));
    QCOMPARE(r.rows[1].code, QString("SH600519"));
    // A suspended stock: "-" everywhere is no figure, not a zero.
    QCOMPARE(r.rows[3].code, QString("SH600200"));
    QCOMPARE(r.rows[3].price, QString());
    QCOMPARE(r.rows[3].value, QString());
    // Boards keep their own codes.
    const FlowRanking b = rankingOf("eastmoney.rank_boards", "eastmoney_push2/rank_boards.json", 0, false);
    QCOMPARE(b.rows[0].code, QString("BK0737"));
    QCOMPARE(b.rows[0].value, QString("593001.96"));
}

void TestFlowRankings::stockRankingFromLivingList()
{
    // Tab 1's field f184 goes into the living target. The route has to match this exact target,
    // with its fid, po, pz and fs parameters.
    const QByteArray target = LivingTarget("eastmoney.rank_stocks", {{"fid", "f184"}});
    QVERIFY(target.contains("fid=f184&po=1&pz=100"));
    QVERIFY(target.contains("fs=m:0+t:6,m:0+t:80,m:1+t:2,m:1+t:23"));
    m_server->route(target, fixtureReply("eastmoney_push2/rank_stocks.json"));
    // Tab 1 with request 7. Seven lines are expected: the caption, the five rows, then the end
    // mark.
    StartOneShot<TDDXListThread>(&m_sink, 1, 7);
    QTRY_COMPARE(m_sink.got.size(), 7);
    QCOMPARE(m_sink.got.front(), QString("2 7 主力净占比(%)"));
    // The row's value is its f184 figure, 12.62, the same as in the tab table.
    QCOMPARE(m_sink.got.at(1), QString("0 7 SZ002230 科大讯飞 47.10 1.10 12.62"));
    QCOMPARE(m_sink.got.back(), QString("1 7 end"));
    QCOMPARE(m_server->requests().size(), 1);
    QCOMPARE(m_server->requests().front().header("Referer"), QByteArray("https://quote.eastmoney.com/"));
}

void TestFlowRankings::sectorRankingFromBoards()
{
    // The board list is asked with field f62, whose caption is 主力净流入(万元).
    m_server->route(LivingTarget("eastmoney.rank_boards", {{"fid", "f62"}}),
                    fixtureReply("eastmoney_push2/rank_boards.json"));
    const DdxSectorRequest r = DdxSectorRequestOf(1);
    StartOneShot<TDDXSectionThread>(&m_sink, r.member, ServiceUrl(Service::Rank538538, r.path), 3, 1);
    QTRY_COMPARE(m_sink.got.size(), 4);
    // The boards come in the reply's order, between the caption and the end mark.
    QCOMPARE(m_sink.got, QStringList({"2 3 主力净流入(万元)", "0 3 BK0737 软件开发 1024.50 1.80 593001.96",
                                      "0 3 BK0475 银行 1520.31 1.25 231000.00", "1 3 end"}));
}

void TestFlowRankings::throttledListEndsWithoutRows()
{
    m_server->route(LivingTarget("eastmoney.rank_stocks", {{"fid", "f62"}}),
                    fixtureReply("eastmoney_push2/data_null.json"));
    // A null data reply still posts the caption and the end mark, but no rows.
    StartOneShot<TDDXListThread>(&m_sink, 0, 2);
    QTRY_COMPARE(m_sink.got.size(), 2);
    QCOMPARE(m_sink.got, QStringList({"2 2 主力净流入(万元)", "1 2 end"}));
    QCOMPARE(m_server->requests().size(), 1); // the DDX site was not asked
}

void TestFlowRankings::everySourceFailingSaysWhich()
{
    // No route is set, so every source gets 404. The only line is the failure text under wParam 3,
    // naming each source with its status, and no caption or end mark comes with it.
    StartOneShot<TDDXListThread>(&m_sink, 0, 4);
    QTRY_COMPARE(m_sink.got.size(), 1);
    QCOMPARE(m_sink.got.front(), QString("3 4 数据源无响应: eastmoney (HTTP 404), gubit (HTTP 404)"));
}

QTEST_GUILESS_MAIN(TestFlowRankings)
#include "test_flow_rankings.moc"
