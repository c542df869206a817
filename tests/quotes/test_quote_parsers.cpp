// The futures and money-feed parsers and the watch list's display rules, fed from fixtures.
#include "futures_feed.h"
#include "money_feed.h"
#include "quote_code.h"
#include "quote_sink.h"
#include "quotes_test_support.h"

#include <QtTest>

using namespace quotes_test;

namespace
{

// The three futures contracts as they appear on the watch list: each contract is its own code and
// name, so a futures row reads the same text twice, as in "美原油|美原油|62.35|-0.45".
const QStringList kFutures = {QStringLiteral("美原油"), QStringLiteral("美黄金"), QStringLiteral("伦铜")};

} // namespace

// Each *_data slot builds a table, and the slot of the same name fetches each row and compares.
// Expected rows are written as code|name|price|change with two decimals.
class TestQuoteParsers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void futures_data();
    void futures();
    void moneyFeed_data();
    void moneyFeed();
    void moneyFeedRequest();
    void quoteCodes_data();
    void quoteCodes();
    void changeText_data();
    void changeText();
};

void TestQuoteParsers::futures_data()
{
    // body is the raw reply, codes is the watch list the reply answers, and rows are the expected
    // rows in watch-list order.
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QStringList>("rows");

    // The three rows that a fully readable futures reply gives, reused by the cases where only
    // some contracts survive.
    const QString oil = "美原油|美原油|62.35|-0.45", gold = "美黄金|美黄金|1326.50|0.23",
                  copper = "伦铜|伦铜|6280.00|1.02";
    QTest::newRow("three contracts") << fixtureText("sina/futures_good.txt") << kFutures
                                     << QStringList{oil, gold, copper};
    // An empty reply gives no rows rather than an error.
    QTest::newRow("empty body") << QString() << kFutures << QStringList{};
    // Each contract is read on its own: what cannot be read costs only its own row.
    QTest::newRow("a contract Sina does not know")
        << fixtureText("sina/futures_one_empty.txt") << kFutures << QStringList{oil, copper};
    QTest::newRow("two lists give their two contracts")
        << fixtureText("sina/futures_two_lists.txt") << kFutures << QStringList{oil, gold};
    QTest::newRow("unreadable number")
        << fixtureText("sina/futures_bad_number.txt") << kFutures << QStringList{oil, copper};
    // The oil contract is dropped here instead of being shown with a change of zero, while gold
    // and copper still come through.
    QTest::newRow("a list without a change value")
        << fixtureText("sina/futures_one_value.txt") << kFutures
        << QStringList{"美黄金|美黄金|1326.50|0.23", "伦铜|伦铜|6280.00|1.02"};
    // Contracts that are in the reply but not on the watch list get no row.
    QTest::newRow("watch list shorter than the contracts")
        << fixtureText("sina/futures_good.txt") << QStringList{"美原油"} << QStringList{oil};
    // The lists arrive with CAD first and CL second, yet the rows still follow the watch order:
    // CL's values land on 美原油 and CAD's on 伦铜. Gold is not in the reply and gets no row. The first
    // field becomes the price and the second the change, so "1,2" shows as 1.00 and 2.00.
    QTest::newRow("contracts in another order keep their rows")
        << QStringLiteral("var hq_str_hf_CAD=\"1,2\";\nvar hq_str_hf_CL=\"3,4\";\n") << kFutures
        << QStringList{"美原油|美原油|3.00|4.00", "伦铜|伦铜|1.00|2.00"};
    // The explicit length of 9 builds the string from exactly these bytes. A body full of stray
    // quote characters must yield nothing rather than half-read contracts.
    QTest::newRow("bytes that are no reply")
        << QString::fromLatin1("\x01\xff\"\"\"\"\"\"\"", 9) << kFutures << QStringList{};
    // An HTML error page holds no quote lists and gives no rows.
    QTest::newRow("no quotes at all")
        << QStringLiteral("<html>not found</html>") << kFutures << QStringList{};
}

void TestQuoteParsers::futures()
{
    QFETCH(QString, body);
    QFETCH(QStringList, codes);
    QFETCH(QStringList, rows);
    QCOMPARE(showRows(ParseFuturesBody(body, codes).rows), rows);
}

void TestQuoteParsers::moneyFeed_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("codeText");
    QTest::addColumn<QStringList>("rows");

    // codeText is the comma-terminated code list the request was built from, in the form
    // MoneyFeedCodeText produces.
    const QString good = fixtureText("netease/money_feed_good.js");
    QTest::newRow("names, prices, percent x 100")
        << good << "0600000,1000001,1399300,0000011,"
        << QStringList{"0600000|浦发银行|10.50|1.23", "1000001|平安银行|11.07|-0.45",
                       "1399300|股指|3500.20|0.00", "0000011|恒生指数|28000.00|0.10"};
    // Rows follow the order of codeText, not the order of the entries in the feed.
    QTest::newRow("in the order requested")
        << good << "1000001,0600000,"
        << QStringList{"1000001|平安银行|11.07|-0.45", "0600000|浦发银行|10.50|1.23"};
    // A requested code with no entry in the feed is left out, and its neighbours are still read.
    QTest::newRow("a code the feed lacks is skipped")
        << good << "0600000,0999999,1000001,"
        << QStringList{"0600000|浦发银行|10.50|1.23", "1000001|平安银行|11.07|-0.45"};
    // In this fixture the 1000001 entry is dropped while the codes before and after it are kept.
    QTest::newRow("a missing member costs only its code")
        << fixtureText("netease/money_feed_missing_member.js") << "0600000,1000001,1399001,"
        << QStringList{"0600000|浦发银行|10.50|1.23", "1399001|深证成指|9000.50|1.00"};
    QTest::newRow("not an object") << fixtureText("netease/money_feed_not_object.js") << "0600000,"
                                   << QStringList{};
    QTest::newRow("empty body") << QString() << "0600000," << QStringList{};
    // With no codes asked for, even a good body gives no rows.
    QTest::newRow("no codes asked") << good << "" << QStringList{};
    QTest::newRow("name cut at 20 bytes") << fixtureText("netease/money_feed_long_name.js") << "1000002,"
                                          << QStringList{"1000002|一二三四五六七八九十|1.00|50.00"};
    // A reply cut in half gives nothing at all: the money feed is read as one whole, unlike the
    // line-by-line Sina replies.
    QTest::newRow("cut-off reply") << good.left(good.size() / 2) << "0600000," << QStringList{};
    // The body is wrapped as cb(...). An entry that is a bare number instead of an object is
    // skipped, and the next entry still gives its row with the price 2 shown as 2.00.
    QTest::newRow("an entry that is not an object")
        << QStringLiteral("cb({\"0600000\":5,\"1000001\":{\"name\":\"y\",\"price\":2,\"percent\":0}});")
        << "0600000,1000001," << QStringList{"1000001|y|2.00|0.00"};
    // A price given as the text "--" drops the whole row; it is not shown as zero.
    QTest::newRow("a price in text that is no number")
        << QStringLiteral("cb({\"0600000\":{\"name\":\"x\",\"price\":\"--\",\"percent\":0}});") << "0600000,"
        << QStringList{};
}

void TestQuoteParsers::moneyFeed()
{
    QFETCH(QString, body);
    QFETCH(QString, codeText);
    QFETCH(QStringList, rows);
    QCOMPARE(showRows(ParseMoneyFeed(body, codeText).rows), rows);
}

void TestQuoteParsers::moneyFeedRequest()
{
    // Futures names are not money-feed codes, so a futures-only watch list gives an empty code
    // text.
    QCOMPARE(MoneyFeedCodeText(kFutures), QString());
    const QStringList watched = kFutures + QStringList{"0600000", "1000001"};
    // Only the stock codes are kept, each followed by a comma. The path then puts that text
    // directly before "money.api?11111", giving "/data/feed/0600000,1000001,money.api?11111".
    QCOMPARE(MoneyFeedCodeText(watched), QStringLiteral("0600000,1000001,"));
    QCOMPARE(MoneyFeedRequestPath(MoneyFeedCodeText(watched)),
             QStringLiteral("/data/feed/0600000,1000001,money.api?11111"));
    QCOMPARE(MoneyFeedRequestPath(QString()), QStringLiteral("/data/feed/money.api?11111"));
    // The futures request path is fixed and does not depend on the watch list.
    QCOMPARE(FuturesRequestPath(), QString::fromLatin1(kFuturesTarget));
}

void TestQuoteParsers::quoteCodes_data()
{
    // The seven-digit quote code is a market digit followed by the six-digit stock number. 0 maps
    // to the sh page prefix and 1 to sz, and ChiNext 300750 takes the 1 and sz form.
    QTest::addColumn<QString>("six");
    QTest::addColumn<QString>("quoteCode");
    QTest::addColumn<QString>("pagePath");
    QTest::newRow("Shanghai") << "600000"
                              << "0600000"
                              << "/realstock/company/sh600000/nc.shtml";
    QTest::newRow("Shenzhen") << "000001"
                              << "1000001"
                              << "/realstock/company/sz000001/nc.shtml";
    QTest::newRow("ChiNext") << "300750"
                             << "1300750"
                             << "/realstock/company/sz300750/nc.shtml";
}

void TestQuoteParsers::quoteCodes()
{
    QFETCH(QString, six);
    QFETCH(QString, quoteCode);
    QFETCH(QString, pagePath);
    QCOMPARE(QuoteCodeFor(six), quoteCode);
    // SixDigitsOf must undo QuoteCodeFor exactly, so each row also checks the round trip.
    QCOMPARE(SixDigitsOf(quoteCode), six);
    QCOMPARE(SinaCompanyPagePath(quoteCode), pagePath);
}

void TestQuoteParsers::changeText_data()
{
    // percent is already in percent units ("not scaled": 10.0 shows as 10.00%). The tone is taken
    // from the formatted text, not from the number.
    QTest::addColumn<double>("percent");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("tone");
    QTest::newRow("flat") << 0.0 << "0.00%" << int(ChangeTone::Flat);
    // Negative zero must format as "0.00%", not "-0.00%", or the tone check would see a minus
    // sign.
    QTest::newRow("negative zero is flat") << -0.0 << "0.00%" << int(ChangeTone::Flat);
    // -0.001 rounds to "0.00%", so the tone is Flat even though the number is below zero, because
    // ChangeToneOf reads the text.
    QTest::newRow("rounds to flat") << -0.001 << "0.00%" << int(ChangeTone::Flat);
    QTest::newRow("down") << -1.5 << "-1.50%" << int(ChangeTone::Down);
    QTest::newRow("up") << 1.23 << "1.23%" << int(ChangeTone::Up);
    QTest::newRow("not scaled") << 10.0 << "10.00%" << int(ChangeTone::Up);
}

void TestQuoteParsers::changeText()
{
    QFETCH(double, percent);
    QFETCH(QString, text);
    QFETCH(int, tone);
    QCOMPARE(FormatPercent2(percent), text);
    QCOMPARE(int(ChangeToneOf(text)), tone);
    QCOMPARE(int(ChangeToneOf(QString())), int(ChangeTone::Up)); // a row without a quote yet is red
    // Prices use the same two-decimal form without the percent sign.
    QCOMPARE(FormatFixed2(62.35), QStringLiteral("62.35"));
}

QTEST_GUILESS_MAIN(TestQuoteParsers)
#include "test_quote_parsers.moc"
