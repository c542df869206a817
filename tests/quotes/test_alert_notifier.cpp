// The desktop notification goes to the freedesktop service on the session bus; CTest runs this
// under dbus-run-session, so the bus is a private one and the service is the test's own.
#include "alert_notifier.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QtTest>

// Exported under the freedesktop interface name, so its public slots answer as D-Bus methods of
// that interface. Each Notify call is recorded rather than shown.
class FakeNotifications : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Call {
        QString app, summary, body;
        int timeout = 0;
    };
    // Holds one entry per Notify call, in the order the calls arrived.
    QList<Call> calls;

public Q_SLOTS:
    // The argument order follows the Notify method of the interface, and the unnamed arguments are
    // ignored. The returned id is the call count, so the first call answers 1.
    uint Notify(const QString &app, uint, const QString &, const QString &summary, const QString &body,
                const QStringList &, const QVariantMap &, int timeout)
    {
        calls.append({app, summary, body, timeout});
        return uint(calls.size());
    }
};

class TestAlertNotifier : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void notifiesThroughTheService();
    void fallsBackWhenNoServiceAnswers();
};

void TestAlertNotifier::initTestCase()
{
    // Skipping here skips every test of the class, since none of them can work without a session
    // bus.
    if (!QDBusConnection::sessionBus().isConnected())
        QSKIP("no session bus (run under dbus-run-session)");
}

void TestAlertNotifier::notifiesThroughTheService()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    FakeNotifications service;
    // The object is exported before the name is taken, so whoever owns the name already serves the
    // path when the notifier calls.
    QVERIFY(bus.registerObject("/org/freedesktop/Notifications", &service, QDBusConnection::ExportAllSlots));
    QVERIFY(bus.registerService("org.freedesktop.Notifications"));

    QStringList fallback;
    // Bodies handed to the fallback are collected here; with the service present the list must
    // stay empty.
    DesktopNotifier notifier([&](const QString &, const QString &body) { fallback << body; });
    notifier.Notify("价格提醒", "浦发银行<b>(600000) 价格 10.52");
    // The call reaches the fake service through the event loop, so the count is polled, not read
    // once.
    QTRY_COMPARE(service.calls.size(), 1);
    QCOMPARE(service.calls.at(0).summary, QStringLiteral("价格提醒"));
    // The body is escaped, for servers that read markup.
    QCOMPARE(service.calls.at(0).body, QStringLiteral("浦发银行&lt;b&gt;(600000) 价格 10.52"));
    // Gives a fallback that might come late time to show up before the empty check.
    QTest::qWait(50);
    QCOMPARE(fallback, QStringList());

    // Releasing the name matters to the next test, which requires that no owner of it is
    // registered.
    bus.unregisterService("org.freedesktop.Notifications");
    bus.unregisterObject("/org/freedesktop/Notifications");
}

void TestAlertNotifier::fallsBackWhenNoServiceAnswers()
{
    QVERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered("org.freedesktop.Notifications"));
    QStringList fallback;
    // The fallback gets both title and body, joined here by ":" so one string can be compared.
    DesktopNotifier notifier(
        [&](const QString &title, const QString &body) { fallback << title + ":" + body; });
    notifier.Notify("价格提醒", "美原油 价格 70.10");
    QTRY_COMPARE(fallback, QStringList({"价格提醒:美原油 价格 70.10"}));
}

QTEST_GUILESS_MAIN(TestAlertNotifier)
#include "test_alert_notifier.moc"
