// The source-health window and the status-bar indicator, fed straight from the registry.
#include "fetch_health.h"
#include "living_sources.h"
#include "source_health.h"

#include <QDateTime>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QTreeWidget>
#include <QtTest>

namespace
{

// Records count HTTP failures for one service in the shared FetchHealth registry, each stamped now
// with a 40 ms duration; the window test later expects that 40 ms in its row.
void recordFailures(Service s, int count, int status = 404)
{
    for (int i = 0; i < count; ++i) {
        FetchRecord r;
        r.slot = int(s);
        r.startMs = QDateTime::currentMSecsSinceEpoch();
        r.durationMs = 40;
        r.outcome = FetchOutcome::HttpError;
        r.httpStatus = status;
        FetchHealth::instance().Record(r);
    }
}

// Records one successful 100-byte fetch of 15 ms; in the indicator test this ends the service's
// run of failures.
void recordSuccess(Service s)
{
    FetchRecord r;
    r.slot = int(s);
    r.startMs = QDateTime::currentMSecsSinceEpoch();
    r.durationMs = 15;
    r.bytes = 100;
    FetchHealth::instance().Record(r);
}

// Finds a service's row by its exact name in column 0, or null when the window has no such row.
const QTreeWidgetItem *rowOf(const TFormSourceHealth &form, const QString &service)
{
    const auto found = form.lvServices->findItems(service, Qt::MatchExactly, 0);
    return found.isEmpty() ? nullptr : found.first();
}

} // namespace

class TestSourceHealth : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void indicatorTurnsAmberAndOpensTheWindow();
    void windowListsEveryServiceAndRefreshes();
};

void TestSourceHealth::init()
{
    // init runs before each test slot, so a fresh default config and an empty registry keep one
    // test's failures out of the next.
    TarselConfig::install(TarselConfig());
    FetchHealth::instance().Clear();
}

void TestSourceHealth::indicatorTurnsAmberAndOpensTheWindow()
{
    QMainWindow window;
    auto *indicator = new TSourceHealthIndicator(&window, 20);
    window.statusBar()->addPermanentWidget(indicator);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(!indicator->IsAmber());
    QCOMPARE(indicator->toolTip(), QStringLiteral("数据源正常"));

    recordFailures(Service::NeteaseMoneyFeed, 2);
    // The fixed wait gives the indicator time to see the two failures, so the check below shows it
    // stays normal rather than not yet updated.
    QTest::qWait(60);
    QVERIFY(!indicator->IsAmber()); // two failures are not yet three
    recordFailures(Service::NeteaseMoneyFeed, 1);
    // Both services now have three failures in a row, so the tooltip is expected to name both.
    recordFailures(Service::Hexun, 3);
    // QTRY_VERIFY polls, since the indicator may change only after Record has returned.
    QTRY_VERIFY(indicator->IsAmber());
    QCOMPARE(indicator->toolTip(), QStringLiteral("连续失败的数据源: NeteaseMoneyFeed, Hexun"));

    recordSuccess(Service::NeteaseMoneyFeed);
    recordSuccess(Service::Hexun);
    QTRY_VERIFY(!indicator->IsAmber());

    QTest::mouseClick(indicator, Qt::LeftButton);
    auto *health = window.findChild<TFormSourceHealth *>();
    QVERIFY(health && health->isVisible());
    // The second click must not open another window: findChildren finding exactly one proves the
    // open window is reused.
    QTest::mouseClick(indicator, Qt::LeftButton); // the one window comes to the front again
    QCOMPARE(window.findChildren<TFormSourceHealth *>().size(), 1);
    health->close();
}

void TestSourceHealth::windowListsEveryServiceAndRefreshes()
{
    // Every service of tarsel.ini and every living service of the sources file has its line.
    const int livingServices = int(LivingSources::Current()->ServiceNames().size());
    QVERIFY(livingServices > 0);
    TFormSourceHealth form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.windowTitle(), QStringLiteral("数据源状态"));
    // One row for each service before kFirstLivingSlot, plus one for each living service.
    QCOMPARE(form.lvServices->topLevelItemCount(), int(kFirstLivingSlot) + livingServices);
    QCOMPARE(form.lblSource->text(), QStringLiteral("自选股行情来源: 尚无应答"));

    recordFailures(Service::NeteaseMoneyFeed, 3, 404);
    recordSuccess(Service::SinaQuotes);
    FetchHealth::instance().SetWatchQuoteSource(QuoteSource::Sina);
    // The open window picks the changes up by itself, the services asked at the top.
    QTRY_COMPARE_WITH_TIMEOUT(form.lvServices->topLevelItem(1)->text(5), QStringLiteral("3"),
                              3 * TFormSourceHealth::kRefreshMs);
    // By now the window has refreshed, so the row order and cells checked below reflect the
    // recorded fetches.
    const QTreeWidgetItem *netease = rowOf(form, QStringLiteral("NeteaseMoneyFeed"));
    QCOMPARE(form.lvServices->indexOfTopLevelItem(const_cast<QTreeWidgetItem *>(netease)), 1);
    QCOMPARE(netease->text(1), TarselConfig::defaultServiceBase(Service::NeteaseMoneyFeed));
    QVERIFY(netease->text(3).endsWith(QStringLiteral("HTTP 404")));
    QCOMPARE(netease->text(4), QStringLiteral("3"));
    QCOMPARE(netease->text(6), QStringLiteral("40 ms"));
    const QTreeWidgetItem *sina = rowOf(form, QStringLiteral("SinaQuotes"));
    QCOMPARE(form.lvServices->indexOfTopLevelItem(const_cast<QTreeWidgetItem *>(sina)), 0);
    // The failing service's name is drawn in a different colour from the healthy one's.
    QVERIFY(netease->foreground(0).color() != sina->foreground(0).color());
    QCOMPARE(sina->text(3), QStringLiteral("-"));
    QVERIFY(sina->text(2) != QStringLiteral("-"));
    // The label follows SetWatchQuoteSource above, naming the source and the service it was
    // fetched through.
    QCOMPARE(form.lblSource->text(), QStringLiteral("自选股行情来源: sina (SinaQuotes)"));
}

QTEST_MAIN(TestSourceHealth)
#include "test_source_health.moc"
