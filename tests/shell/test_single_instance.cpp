/*
 * Checks the single-instance guard with two guards inside one test process. The first guard to
 * call tryBecomePrimary wins, and the second, refused, asks it to wake. A lock file that names a
 * process which no longer exists must not block a new start. The key carries this test's own
 * process id, so runs side by side do not share it.
 */
#include "single_instance.h"

#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

class TestSingleInstance : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void secondCopyWakesFirst();
    void lockOfDeadProcessIsTakenOver();

private:
    QString m_key;
};

void TestSingleInstance::initTestCase()
{
    m_key = QStringLiteral("tarsel-test-%1").arg(QCoreApplication::applicationPid());
}

void TestSingleInstance::secondCopyWakesFirst()
{
    SingleInstance first(m_key);
    QVERIFY(first.tryBecomePrimary());
    QSignalSpy woken(&first, &SingleInstance::wakeRequested);

    SingleInstance second(m_key);
    QVERIFY(!second.tryBecomePrimary());
    bool told = false;
    // wakePrimary runs on another thread while woken.wait spins this thread's event loop, which
    // the first guard, living on this thread, needs in order to get the request.
    std::thread other([&] { told = second.wakePrimary(2000); });
    QVERIFY(woken.wait(3000));
    other.join();
    QVERIFY(told);
}

// After a crash the lock file names a process that is gone: the next start runs normally.
void TestSingleInstance::lockOfDeadProcessIsTakenOver()
{
    // The stale lock is written where this test expects the guard to look: the runtime folder, or
    // the temp folder when there is none.
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    const QString key = m_key + QStringLiteral("-stale");
    QFile lock(dir + QLatin1Char('/') + key + QStringLiteral(".lock"));
    QVERIFY(lock.open(QIODevice::WriteOnly));
    lock.write("999999\ntarsel\n\n"); // no such process
    lock.close();
    SingleInstance next(key);
    QVERIFY(next.tryBecomePrimary());
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "test_single_instance.moc"
