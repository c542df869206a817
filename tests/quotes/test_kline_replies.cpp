// Price history from both sources: their replies read from recorded fixtures, the addresses
// asked, and the fall-back from one to the other against the fixture server.
#include "config.h"
#include "fetch_health.h"
#include "fetch_target.h"
#include "fixture_files.h"
#include "fixture_server.h"
#include "kline_source.h"
#include "living_sources.h"
#include "service_gate.h"
#include "store.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <thread>

namespace
{

// Reads a recorded reply as text, the form ReadKlineReply takes.
QString fixture(const QString &path)
{
    return fixture_files::fixtureText(path);
}

} // namespace

// Checks symbol parsing, request values and addresses, reply reading and the fall-back between
// sources. Only fallsBackToTheSecondSource uses the network, and only through local
// FixtureServers.
class TestKlineReplies : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void symbols_data();
    void symbols();
    void requests();
    void replies_data();
    void replies();
    void weeklyBarIsTheWeekOfTheDays();
    void badRowsAreSkipped();
    void fallsBackToTheSecondSource();

private:
    // Holds User.db for the whole run; m_dm opens the database there.
    QTemporaryDir m_dir;
    TMyDm m_dm;
};

void TestKlineReplies::initTestCase()
{
    for (const char *name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        qunsetenv(name);
    QString error;
    // The database opens in the temporary folder, and the global MyDm points at m_dm. Because m_dm
    // is a member, it stays valid for every test.
    QVERIFY2(m_dm.Open(m_dir.filePath("User.db"), "tsl", &error), qPrintable(error));
    MyDm = &m_dm;
    // The bundled records, as the program reads them.
    QString note;
    LivingSources::Install(LivingSources::Load(QString(), &note));
    // Both request names must exist, because KlineRequestOf returns them and the address tests
    // dereference the record they look up.
    QVERIFY(LivingSources::Current()->Request(QStringLiteral("eastmoney.kline")));
    QVERIFY(LivingSources::Current()->Request(QStringLiteral("tencent.kline")));
}

// The rows show the rules. A market prefix is lower-cased, and surrounding spaces are trimmed. A
// seven-digit quote code maps a leading 0 to sh and a leading 1 to sz. Six digits map by the first
// digit: 6 to sh, 0 and 3 to sz, 8 to bj. An empty symbol means the code is rejected.
void TestKlineReplies::symbols_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("symbol");
    QTest::newRow("market prefix") << "SH600519"
                                   << "sh600519";
    QTest::newRow("lower-case prefix") << "sz000001"
                                       << "sz000001";
    QTest::newRow("quote code, Shanghai") << "0000001"
                                          << "sh000001"; // the Shanghai index
    QTest::newRow("quote code, Shenzhen") << "1399001"
                                          << "sz399001";
    QTest::newRow("six digits, Shanghai") << "600519"
                                          << "sh600519";
    QTest::newRow("six digits, STAR") << "688981"
                                      << "sh688981";
    QTest::newRow("six digits, Shenzhen") << "000001"
                                          << "sz000001";
    QTest::newRow("six digits, Beijing") << "830799"
                                         << "bj830799";
    QTest::newRow("spaces") << " 300750 "
                            << "sz300750";
    QTest::newRow("five digits") << "60051"
                                 << "";
    QTest::newRow("letters") << "sh60051x"
                             << "";
    // A prefix other than sh, sz or bj is rejected even when the digits look valid.
    QTest::newRow("other market") << "hk00700"
                                  << "";
    QTest::newRow("quote code of no market") << "2600519"
                                             << "";
}

// QTEST compares the result with the row's symbol column.
void TestKlineReplies::symbols()
{
    QFETCH(QString, code);
    QTEST(KlineSymbolOf(code), "symbol");
}

void TestKlineReplies::requests()
{
    QString request;
    QHash<QString, QString> values;
    // For eastmoney, Shanghai gives secid prefix 1, the weekly period gives klt 102, and backward
    // adjustment gives fqt 2.
    QVERIFY(KlineRequestOf("eastmoney", {"sh600519", KlinePeriod::Week, KlineAdjust::Backward}, &request,
                           &values));
    QCOMPARE(request, QStringLiteral("eastmoney.kline"));
    QCOMPARE(values.value("secid"), QStringLiteral("1.600519"));
    QCOMPARE(values.value("klt"), QStringLiteral("102"));
    QCOMPARE(values.value("fqt"), QStringLiteral("2"));
    // Beijing takes secid prefix 0, and the monthly period gives klt 103.
    QVERIFY(KlineRequestOf("eastmoney", {"bj830799", KlinePeriod::Month, KlineAdjust::Forward}, &request,
                           &values));
    QCOMPARE(values.value("secid"), QStringLiteral("0.830799"));
    QCOMPARE(values.value("klt"), QStringLiteral("103"));
    QVERIFY(
        KlineRequestOf("tencent", {"sz000001", KlinePeriod::Day, KlineAdjust::Forward}, &request, &values));
    QCOMPARE(values.value("series"), QStringLiteral("qfqday"));
    QCOMPARE(values.value("fq"), QStringLiteral("qfq"));
    // An index has no adjustment: its query is the same whatever the box says.
    QVERIFY(
        KlineRequestOf("tencent", {"sh000001", KlinePeriod::Month, KlineAdjust::Forward}, &request, &values));
    QCOMPARE(values.value("series"), QStringLiteral("month"));
    // The market decides between stock and index for the same digits: sz399001 loses its
    // adjustment, while sz000001 keeps Backward.
    QCOMPARE(NormalizedKlineQuery({"sz399001", KlinePeriod::Day, KlineAdjust::Backward}).adjust,
             KlineAdjust::None);
    QCOMPARE(NormalizedKlineQuery({"sz000001", KlinePeriod::Day, KlineAdjust::Backward}).adjust,
             KlineAdjust::Backward);
    // An unknown source name and a symbol without a market both make KlineRequestOf return false.
    QVERIFY(!KlineRequestOf("netease", {"sh600519"}, &request, &values));
    QVERIFY(!KlineRequestOf("eastmoney", {"nonsense"}, &request, &values));

    // The address each sends, with every value in its place.
    const auto sources = LivingSources::Current();
    KlineRequestOf("tencent", {"sh600519", KlinePeriod::Day, KlineAdjust::Forward}, &request, &values);
    // The tencent address is checked in full.
    QCOMPARE(LivingRequestAddress(*sources->Request(request), "http://h", values),
             QStringLiteral("http://h/appstock/app/fqkline/get?param=sh600519,day,,,640,qfq"));
    KlineRequestOf("eastmoney", {"sh600519", KlinePeriod::Day, KlineAdjust::Forward}, &request, &values);
    const QString address = LivingRequestAddress(*sources->Request(request), "http://h", values);
    // The eastmoney address is checked only by its start and the klt/fqt pair, so its other
    // parameters may change without failing this test.
    QVERIFY2(address.startsWith("http://h/api/qt/stock/kline/get?secid=1.600519&"), qPrintable(address));
    QVERIFY2(address.contains("&klt=101&fqt=1&"), qPrintable(address));
    // The record also supplies headers, and the eastmoney request must send this Referer.
    QVERIFY(LivingRequestHeaders(*sources, *sources->Request(request))
                .contains(QStringLiteral("Referer: https://quote.eastmoney.com/")));
}

// Each row reads one fixture as a daily query. It gives the expected status, bar count, last bar
// and failure reason; the reason is empty except for Failed.
void TestKlineReplies::replies_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<int>("adjust");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("last"); // date,open,high,low,close,volume
    QTest::addColumn<QString>("why");
    QTest::newRow("eastmoney daily") << "eastmoney"
                                     << "sh600519" << 1 << "eastmoney_kline/600519_day_qfq.json"
                                     << int(LivingStatus::Rows) << 5
                                     << "2026-08-07,1308.66,1315.28,1301,1309.22,24976"
                                     << "";
    // An unknown code is NoRows, not Failed, so the panel shows 无数据 rather than a failure line.
    QTest::newRow("eastmoney unknown code")
        << "eastmoney"
        << "sh600000" << 0 << "eastmoney_kline/unknown_code.json" << int(LivingStatus::NoRows) << 0 << ""
        << "";
    QTest::newRow("tencent front-adjusted")
        << "tencent"
        << "sh600519" << 1 << "tencent_kline/sh600519_day_qfq.json" << int(LivingStatus::Rows) << 5
        << "2026-08-07,1308.66,1315.28,1301,1309.22,24976"
        << "";
    // A new listing has no adjusted list; its plain one is what there is.
    QTest::newRow("tencent plain list only")
        << "tencent"
        << "sz301707" << 1 << "tencent_kline/sz301707_day_only.json" << int(LivingStatus::Rows) << 1
        << "2026-08-07,108,129.9,106.88,116.52,214773"
        << "";
    QTest::newRow("tencent unknown code")
        << "tencent"
        << "sz999999" << 0 << "tencent_kline/unknown_code.json" << int(LivingStatus::NoRows) << 0 << ""
        << "";
    // An error reply is Failed. Its message becomes why, the text the panel's failure line shows
    // after the source name.
    QTest::newRow("tencent bad params")
        << "tencent"
        << "sh600519" << 0 << "tencent_kline/bad_params.json" << int(LivingStatus::Failed) << 0 << ""
        << "bad params";
    // Another stock's list in the reply is not this one's.
    QTest::newRow("tencent other symbol")
        << "tencent"
        << "sh600000" << 1 << "tencent_kline/sh600519_day_qfq.json" << int(LivingStatus::NoRows) << 0 << ""
        << "";
}

void TestKlineReplies::replies()
{
    QFETCH(QString, source);
    QFETCH(QString, symbol);
    QFETCH(int, adjust);
    QFETCH(QString, file);
    QFETCH(int, count);
    QFETCH(QString, last);
    // Status starts as Rows, so the NoRows and Failed rows pass only if ReadKlineReply sets it.
    LivingStatus status = LivingStatus::Rows;
    QString why;
    const QList<KlineBar> bars =
        ReadKlineReply(source, {symbol, KlinePeriod::Day, KlineAdjust(adjust)}, fixture(file), &status, &why);
    QTEST(int(status), "status");
    QTEST(why, "why");
    QCOMPARE(bars.size(), count);
    if (bars.isEmpty())
        return;
    const KlineBar &b = bars.last();
    // QString::number drops trailing zeros, so a low of 1301.00 compares as "1301".
    QCOMPARE(QStringList({b.date.toString(Qt::ISODate), QString::number(b.open), QString::number(b.high),
                          QString::number(b.low), QString::number(b.close), QString::number(b.volume)})
                 .join(','),
             last);
    // Bars come back in strictly increasing date order, with no day repeated.
    for (qsizetype i = 1; i < bars.size(); ++i)
        QVERIFY(bars.at(i - 1).date < bars.at(i).date);
}

void TestKlineReplies::weeklyBarIsTheWeekOfTheDays()
{
    const QList<KlineBar> days =
        ReadKlineReply("eastmoney", {"sh600519", KlinePeriod::Day, KlineAdjust::Forward},
                       fixture("eastmoney_kline/600519_day_qfq.json"));
    const QList<KlineBar> weeks =
        ReadKlineReply("eastmoney", {"sh600519", KlinePeriod::Week, KlineAdjust::Forward},
                       fixture("eastmoney_kline/600519_week_qfq.json"));
    QCOMPARE(days.size(), 5);
    QCOMPARE(weeks.size(), 2);
    // The week ending 2026-08-07 by hand: first open, last close, highest high (08-03), lowest low
    // (08-06), the five volumes summed.
    const KlineBar &w = weeks.last();
    QCOMPARE(w.date, QDate(2026, 8, 7));
    // QCOMPARE on doubles is fuzzy, so these parsed values need to match only to about twelve
    // significant digits.
    QCOMPARE(w.open, 1350.60);
    QCOMPARE(w.close, 1309.22);
    QCOMPARE(w.high, 1363.35);
    QCOMPARE(w.low, 1300.01);
    QCOMPARE(w.volume, 36147.0 + 37450 + 42689 + 25463 + 24976);
    QCOMPARE(w.changePercent, -2.30);
    QCOMPARE(w.turnoverPercent, 1.33);
    QCOMPARE(days.first().amount, 4896951567.75);
    // The week's open and close equal those of the first and last daily bars of the same week.
    QCOMPARE(w.open, days.first().open);
    QCOMPARE(w.close, days.last().close);
}

void TestKlineReplies::badRowsAreSkipped()
{
    // Each row is date, open, close, high, low, volume. A row with any bad field is dropped, the
    // remaining rows are sorted by date, and a repeated date keeps the later row.
    const QList<KlineBar> bars = KlineBarsFromRows({
        {"2024-01-03", "10", "11", "11.5", "9.5", "100"},
        {"2024-01-02", "10", "10.5", "10.8", "9.9", "-5"}, // out of order; a negative volume
        {"2024-01-04", "10", "12", "11", "9", "100"},      // close above the high
        {"2024-01-05", "0", "0", "0", "0", "0"},           // no prices
        {"nonsense", "10", "10", "10", "10", "1"},
        {"2024-01-08", "inf", "10", "10", "10", "1"},
        {"2024-01-09", "10", "10", "10"},                   // cut short
        {"2024-01-03", "10", "11.2", "11.5", "9.5", "200"}, // the same day again: the later counts
    });
    // Only two of the eight rows survive: 2024-01-02 and the second 2024-01-03.
    QCOMPARE(bars.size(), 2);
    QCOMPARE(bars.at(0).date, QDate(2024, 1, 2));
    // A negative volume does not drop the row; it reads as 0.
    QCOMPARE(bars.at(0).volume, 0.0);
    // No amount column was given, so the amount is NaN rather than 0.
    QVERIFY(std::isnan(bars.at(0).amount));
    // The later 2024-01-03 row replaced the first one, giving close 11.2 and volume 200.
    QCOMPARE(bars.at(1).close, 11.2);
    QCOMPARE(bars.at(1).volume, 200.0);
}

void TestKlineReplies::fallsBackToTheSecondSource()
{
    // Local servers for both kline services. Eastmoney answers 403 to every request, and tencent
    // answers its one forward-adjusted daily target with the recorded reply.
    FixtureServer east;
    FixtureServer tencent;
    QVERIFY(east.start());
    QVERIFY(tencent.start());
    east.setFallback(FixtureReply{403, {}, "forbidden"});
    tencent.route("/appstock/app/fqkline/get?param=sh600519,day,,,640,qfq",
                  FixtureReply{200, {}, fixture_files::fixtureBytes("tencent_kline/sh600519_day_qfq.json")});
    // As in the panel test, the two services' hosts are pointed at the local servers on top of the
    // bundled records.
    LivingSources local = LivingSources::Load(QString(), nullptr);
    LivingSources moved;
    QString error;
    const QByteArray json = R"({"services":{"EastmoneyKline":{"hosts":[")" + east.baseUrl().toUtf8() +
                            R"("]},"TencentKline":{"hosts":[")" + tencent.baseUrl().toUtf8() + R"("]}}})";
    QVERIFY2(moved.Parse(json, &error, &local), qPrintable(error));
    local.MergeFrom(moved);
    LivingSources::Install(local);
    // A zero minimum interval and cleared gate and health counters mean this test's requests are
    // counted from zero.
    TarselConfig c;
    c.setMinIntervalMs(QString(), 0);
    TarselConfig::install(c);
    ServiceGate::instance().Clear();
    FetchHealth::instance().Clear();

    bool answered = false;
    QList<KlineBar> bars;
    QList<SourceFailure> failures;
    // FetchKlineBars runs on its own thread, which is joined before the results are read. The
    // lambda writes answered, bars and failures by reference, and join makes those writes visible
    // here.
    std::thread worker([&] {
        answered = FetchKlineBars({"sh600519", KlinePeriod::Day, KlineAdjust::Forward}, &bars, &failures);
    });
    worker.join();
    QVERIFY(answered);
    QCOMPARE(bars.size(), 5);
    // Only the failed source is listed; tencent's success adds no entry.
    QCOMPARE(failures.size(), 1);
    QCOMPARE(failures.at(0).source, QStringLiteral("eastmoney"));
    QCOMPARE(failures.at(0).why, QStringLiteral("HTTP 403"));
    const QList<RecordedRequest> asked = east.requests();
    // Eastmoney was asked once, with no retry, before the fetch moved on.
    QCOMPARE(asked.size(), 1);
    QVERIFY(asked.at(0).target.contains("secid=1.600519&"));
    // Both are booked to their own lines of the source-health window.
    QCOMPARE(FetchHealth::instance().Slot(NameLivingSlot(QStringLiteral("EastmoneyKline"))).requestsToday, 1);
    QCOMPARE(FetchHealth::instance().Slot(NameLivingSlot(QStringLiteral("TencentKline"))).requestsToday, 1);
    // The next query asks the source that answered first.
    QCOMPARE(RecalledSource(QStringLiteral("Kline")), QStringLiteral("tencent"));
}

QTEST_GUILESS_MAIN(TestKlineReplies)
#include "test_kline_replies.moc"
