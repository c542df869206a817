// Addresses and rules of the web panes, without a browser.

#include "config.h"
#include "web_addresses.h"
#include "web_pane_rules.h"

#include <QTest>

// Checks the pure address and rule functions against a fixed config, with no server or browser.
class TestWebRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        TarselConfig c;
        c.ownServiceBase = QStringLiteral("http://own.test/1/");
        c.publicSiteRoot = QStringLiteral("http://www.own.test/");
        TarselConfig::install(c);
    }

    // The rows expect a popup allowed only when now minus lastInput is from 0 to 1000 ms: 5000
    // then 6000 differs by 1000 and is allowed, 6001 differs by 1001 and is not.
    void popupAllowedOnlyRightAfterInput_data()
    {
        QTest::addColumn<qint64>("lastInput");
        QTest::addColumn<qint64>("now");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("same moment") << qint64(5000) << qint64(5000) << true;
        QTest::newRow("exactly one second") << qint64(5000) << qint64(6000) << true;
        QTest::newRow("just over a second") << qint64(5000) << qint64(6001) << false;
        QTest::newRow("two seconds after the click") << qint64(5000) << qint64(7000) << false;
        // Rejected though 10 - (-1) = 11 is within range, so -1 must mean no input at all, while 0
        // in the next row is a real input time.
        QTest::newRow("no input yet") << qint64(-1) << qint64(10) << false;
        QTest::newRow("input at clock start") << qint64(0) << qint64(800) << true;
        QTest::newRow("clock behind the input") << qint64(5000) << qint64(4999) << false;
    }

    void popupAllowedOnlyRightAfterInput()
    {
        QFETCH(qint64, lastInput);
        QFETCH(qint64, now);
        QFETCH(bool, allowed);
        QCOMPARE(PopupAllowed(lastInput, now), allowed);
    }

    // WebExName(n) is expected to give "WebEx" followed by n + 1, so 0 controls give WebEx1 and 2
    // give WebEx3.
    void paneNamedAfterParentsControls_data()
    {
        QTest::addColumn<int>("controls");
        QTest::addColumn<QString>("name");
        QTest::newRow("empty parent") << 0 << QStringLiteral("WebEx1");
        QTest::newRow("two controls") << 2 << QStringLiteral("WebEx3");
    }

    void paneNamedAfterParentsControls()
    {
        QFETCH(int, controls);
        QFETCH(QString, name);
        QCOMPARE(WebExName(controls), name);
    }

    void searchAddressIsEncodedWhole_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("address");
        // Empty text still yields a fixed nonempty S value, while one blank is encoded as %20
        // rather than treated as empty.
        QTest::newRow("empty box") << QString() << QStringLiteral("http://own.test/1/Look.aspx?S=%5E_%5E");
        QTest::newRow("chinese keyword")
            << QStringLiteral("中国") << QStringLiteral("http://own.test/1/Look.aspx?S=%E4%B8%AD%E5%9B%BD");
        QTest::newRow("blank inside")
            << QStringLiteral("a b") << QStringLiteral("http://own.test/1/Look.aspx?S=a%20b");
        QTest::newRow("blank only is not empty")
            << QStringLiteral(" ") << QStringLiteral("http://own.test/1/Look.aspx?S=%20");
        // & + = and # are percent-encoded, so they stay inside the S value instead of splitting
        // the query or starting a fragment.
        QTest::newRow("query characters stay in the value")
            << QStringLiteral("AT&T 1+1=2#x")
            << QStringLiteral("http://own.test/1/Look.aspx?S=AT%26T%201%2B1%3D2%23x");
    }

    void searchAddressIsEncodedWhole()
    {
        QFETCH(QString, text);
        QFETCH(QString, address);
        QCOMPARE(LookAddress(text), address);
    }

    void pageAddresses()
    {
        QCOMPARE(GoodNewsAddress(1, QString()), QStringLiteral("http://own.test/1/Message.htm?type=1&code="));
        // kStockQueryPageType is expected to give type=4; the code follows after code= as given.
        QCOMPARE(GoodNewsAddress(kStockQueryPageType, QStringLiteral("600000")),
                 QStringLiteral("http://own.test/1/Message.htm?type=4&code=600000"));
        QCOMPARE(InsiderAddress(), QStringLiteral("http://own.test/1/TarselCan.aspx"));
        // The home page hangs off publicSiteRoot, not the own service base.
        QCOMPARE(HomePageAddress(), QStringLiteral("http://www.own.test/nn.htm"));
    }
};

QTEST_GUILESS_MAIN(TestWebRules)
#include "test_web_rules.moc"
