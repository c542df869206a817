/*
 * Checks price alerts at two levels. StepAlert takes one PriceAlert and one optional quote, and
 * the tests judge whether it fires, whether it stays armed and which side of its bound it records.
 * AlertBook keeps alerts per code behind an AlertStorage, and the tests set, rearm, remove and
 * reload them. The run helper feeds a book one quote per cycle and reports which cycles fired, so
 * each book test reads as a price sequence. One MemoryAlertStorage shared by several books stands
 * for restarts, while a local storage that keeps nothing shows the book working alone.
 */
#include "alert_book.h"
#include "price_alert.h"

#include <QtTest>

#include <cmath>

// Registering these types lets QTest data columns and QFETCH carry them.
Q_DECLARE_METATYPE(AlertKind)
Q_DECLARE_METATYPE(BoundSide)

using Quote = std::optional<QuoteSample>;
// The alias gives the optional sample a single name for the data column and the registration.
Q_DECLARE_METATYPE(Quote)

class TestPriceAlert : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void stepAlert_data();
    void stepAlert();
    void bookFiresOncePerCrossing();
    void missedCycleComparesWithTheLastQuote();
    void newAlertTakesItsSideFromTheLastQuote();
    void setBoundsReplacesAndStorageKeepsState();
    void alertsWorkWhenNothingCanBeStored();
    void messageText();
};

// Columns: the alert's kind and bound, whether it is armed, the side recorded from the last quote,
// the new quote, whether it should fire and the side recorded afterwards.
void TestPriceAlert::stepAlert_data()
{
    QTest::addColumn<AlertKind>("kind");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("armed");
    QTest::addColumn<BoundSide>("last");
    QTest::addColumn<Quote>("quote");
    QTest::addColumn<bool>("fires");
    QTest::addColumn<BoundSide>("lastAfter");

    const auto q = [](double price, double percent = 0) { return Quote(QuoteSample{price, percent}); };
    const BoundSide in = BoundSide::Inside, out = BoundSide::Beyond, unknown = BoundSide::Unknown;
    const AlertKind above = AlertKind::Above, below = AlertKind::Below, change = AlertKind::Change;
    // clang-format off
    QTest::newRow("upper crossed going up")       << above  << 10.0 << true  << in      << q(10.2)    << true  << out;
    // Reaching the bound exactly counts as beyond, so an upper alert fires at 10.0.
    QTest::newRow("upper reached exactly")        << above  << 10.0 << true  << in      << q(10.0)    << true  << out;
    QTest::newRow("upper still beyond")           << above  << 10.0 << true  << out     << q(10.5)    << false << out;
    QTest::newRow("upper left going down")        << above  << 10.0 << true  << out     << q(9.0)     << false << in;
    QTest::newRow("lower crossed going down")     << below  << 9.0  << true  << in      << q(8.9)     << true  << out;
    QTest::newRow("lower left going up")          << below  << 9.0  << true  << out     << q(9.5)     << false << in;
    // A change alert compares the size of the percent, so -6.0 fires for a bound of 5 while -4.9
    // does not.
    QTest::newRow("change reached rising")        << change << 5.0  << true  << in      << q(11, 5.2) << true  << out;
    QTest::newRow("change reached falling")       << change << 5.0  << true  << in      << q(9, -6.0) << true  << out;
    QTest::newRow("change within")                << change << 5.0  << true  << in      << q(9, -4.9) << false << in;
    // With no side known yet, the first quote only records one, even one past the bound.
    QTest::newRow("first quote only sets a side") << above  << 10.0 << true  << unknown << q(11)      << false << out;
    // A disarmed alert never fires but still records the side.
    QTest::newRow("fired alert stays quiet")      << above  << 10.0 << false << in      << q(11)      << false << out;
    // No quote, a price of 0 and NaN all leave the recorded side as it was.
    QTest::newRow("quote did not arrive")         << above  << 10.0 << true  << in      << Quote()    << false << in;
    QTest::newRow("price 0 of a suspended stock") << below  << 9.0  << true  << in      << q(0)       << false << in;
    QTest::newRow("price not a number")           << below  << 9.0  << true  << in      << q(NAN)     << false << in;
    // clang-format on
}

void TestPriceAlert::stepAlert()
{
    QFETCH(AlertKind, kind);
    QFETCH(double, value);
    QFETCH(bool, armed);
    QFETCH(BoundSide, last);
    QFETCH(Quote, quote);
    QFETCH(bool, fires);
    QFETCH(BoundSide, lastAfter);

    // The fields in order: id, code, kind, bound, armed and the last side.
    PriceAlert alert{1, "0600000", kind, value, armed, last};
    QCOMPARE(StepAlert(alert, quote), fires);
    QCOMPARE(alert.last, lastAfter);
    // The alert is disarmed exactly when this step fired.
    QCOMPARE(alert.armed, armed && !fires);
}

namespace
{
// Feeds prices to the book one cycle each (NAN: no quote that cycle) and gives the cycles that fired.
QList<int> run(AlertBook &book, const QString &code, const QList<double> &prices)
{
    // Returns the indexes of the cycles whose OnQuote gave at least one alert.
    QList<int> fired;
    for (int i = 0; i < prices.size(); ++i) {
        const Quote quote = std::isnan(prices[i]) ? Quote() : Quote(QuoteSample{prices[i], 0});
        if (!book.OnQuote(code, quote).isEmpty())
            fired << i;
    }
    return fired;
}
} // namespace

void TestPriceAlert::bookFiresOncePerCrossing()
{
    MemoryAlertStorage storage;
    AlertBook book(storage);
    // The arguments after the code are the upper bound, the lower bound and the change, judging by
    // the alerts each call makes below.
    book.SetBounds("0600000", 10.0, 9.0, std::nullopt);
    // Up through 10 fires; staying above, falling back and crossing again do not: it was spent.
    QCOMPARE(run(book, "0600000", {9.8, 10.1, 10.3, 9.9, 10.2}), QList<int>({1}));
    // Another code's quotes leave it alone.
    QCOMPARE(run(book, "1000001", {8, 12, 8}), QList<int>());

    // Re-armed while above: the price must come back under and cross again.
    book.Rearm(book.AlertsFor("0600000").at(0).id);
    // The side recorded while above stays Beyond, so 10.4 is quiet, 9.7 goes back Inside and 10.1
    // at cycle 2 fires.
    QCOMPARE(run(book, "0600000", {10.4, 9.7, 10.1}), QList<int>({2}));
    // The lower bound is still armed: down through 9 fires once.
    QCOMPARE(run(book, "0600000", {9.5, 8.9, 8.5, 9.2, 8.8}), QList<int>({1}));
}

void TestPriceAlert::missedCycleComparesWithTheLastQuote()
{
    MemoryAlertStorage storage;
    AlertBook book(storage);
    book.SetBounds("0600000", 10.0, std::nullopt, std::nullopt);
    // Cycles without a quote (and a 0 price) change nothing; the crossing is seen when quotes return.
    QCOMPARE(run(book, "0600000", {9.8, NAN, 0, NAN, 10.1}), QList<int>({4}));
}

void TestPriceAlert::newAlertTakesItsSideFromTheLastQuote()
{
    MemoryAlertStorage storage;
    AlertBook book(storage);
    // The book records this quote of the code before any alert exists.
    run(book, "0600000", {9.5});
    book.SetBounds("0600000", 10.0, std::nullopt, std::nullopt);
    // The new upper alert starts Inside from 9.5, so the first quote beyond 10 fires at once.
    QCOMPARE(run(book, "0600000", {10.2}), QList<int>({0}));
    // Set while already beyond: only a later crossing counts.
    book.SetBounds("0600000", std::nullopt, 11.0, std::nullopt);
    // 10.2 and 10.0 are both below the new lower bound of 11, so the alert starts Beyond; 11.5
    // goes Inside and 10.9 at cycle 2 fires.
    QCOMPARE(run(book, "0600000", {10.0, 11.5, 10.9}), QList<int>({2}));
}

void TestPriceAlert::setBoundsReplacesAndStorageKeepsState()
{
    // The storage outlives each book in turn, so a new book with Load sees what the earlier one
    // wrote.
    MemoryAlertStorage storage;
    {
        AlertBook book(storage);
        book.SetBounds("0600000", 10.0, 9.0, 5.0);
        QCOMPARE(book.AlertsFor("0600000").size(), 3);
        // SetBounds replaces all of a code's alerts, so three alerts become one.
        book.SetBounds("0600000", 12.0, std::nullopt, std::nullopt);
        QCOMPARE(book.Alerts().size(), 1);
        QCOMPARE(book.Alerts().at(0).value, 12.0);
        // 11 is Inside the bound of 12, then 12.5 fires and disarms it.
        run(book, "0600000", {11, 12.5});
        QVERIFY(!book.Alerts().at(0).armed);
    }
    // A fired alert is still spent after a restart.
    AlertBook again(storage);
    again.Load();
    QCOMPARE(again.Alerts().size(), 1);
    QVERIFY(!again.Alerts().at(0).armed);
    // Rearm is written to the storage, so a third book loads the alert armed.
    again.Rearm(again.Alerts().at(0).id);
    AlertBook third(storage);
    third.Load();
    QVERIFY(third.Alerts().at(0).armed);
    third.Remove(third.Alerts().at(0).id);
    // Remove also deletes the alert from the storage.
    QVERIFY(storage.LoadAlerts().isEmpty());
}

void TestPriceAlert::alertsWorkWhenNothingCanBeStored()
{
    // As without a store (or with a read-only one): nothing is kept, every alert still counts.
    struct NoStorage : AlertStorage {
        QList<PriceAlert> LoadAlerts() override { return {}; }
        // Every alert added here gets id 0 from the storage.
        qint64 AddAlert(const PriceAlert &) override { return 0; }
        void RemoveAlert(qint64) override {}
        void SetArmed(qint64, bool) override {}
    } storage;
    AlertBook book(storage);
    book.SetBounds("0600000", 10.0, std::nullopt, std::nullopt);
    book.SetBounds("1000001", std::nullopt, 9.0, std::nullopt);
    book.Remove(book.AlertsFor("0600000").at(0).id);
    QCOMPARE(book.Alerts().size(), 1);
    // The other code's alert stays in the book and fires at 8.5.
    QCOMPARE(run(book, "1000001", {9.5, 8.5}), QList<int>({1}));
}

void TestPriceAlert::messageText()
{
    const PriceAlert alert{1, "0600000", AlertKind::Below, 9.8, true, BoundSide::Unknown};
    // The code's first character is left out of the parentheses, prices and percents have two
    // decimals, and a lower bound is written with ≤.
    QCOMPARE(AlertMessage(alert, "浦发银行", {9.75, -1.5}),
             QStringLiteral("浦发银行(600000) 价格 9.75 (-1.50%)，到达提醒 价格 ≤ 9.80"));
    const PriceAlert futures{2, "美原油", AlertKind::Change, 3, true, BoundSide::Unknown};
    // A name with no numeric code shows no parentheses; a change bound shows ≥ and a percent.
    QCOMPARE(AlertMessage(futures, "美原油", {70.1, 3.2}),
             QStringLiteral("美原油 价格 70.10 (3.20%)，到达提醒 涨跌幅 ≥ 3.00%"));
}

// No application object is built; these tests use no widgets or events.
QTEST_APPLESS_MAIN(TestPriceAlert)
#include "test_price_alert.moc"
