#include "config.h"
#include "fixture_server.h"
#include "http_fetch.h"
#include "messages.h"
#include "records.h"
#include "service_gate.h"
#include "thread_base.h"
#include "ui_thread_call.h"
#include "worker_registry.h"

#include <QElapsedTimer>
#include <QtTest>

#include <atomic>
#include <random>
#include <thread>
#include <vector>

namespace
{

// Busy for a given number of microseconds each cycle, so that a stop lands anywhere in it.
class BusyWorker : public TThreadBase
{
public:
    explicit BusyWorker(int busyMicros) : m_busy(busyMicros) {}
    std::atomic<int> cycles{0};

protected:
    void Cycle() override
    {
        QElapsedTimer t;
        t.start();
        while (t.nsecsElapsed() < qint64(m_busy) * 1000) {
        }
        ++cycles;
    }
    int PeriodMs() const override { return m_busy % 2 ? 0 : 600000; } // back to back, or a long wait

private:
    int m_busy;
};

// Counts cycles and remembers when each began.
class CountingWorker : public TThreadBase
{
public:
    explicit CountingWorker(int periodMs) : m_period(periodMs) {}
    std::atomic<int> cycles{0};
    QElapsedTimer clock;
    std::atomic<qint64> lastCycleAt{0};

protected:
    void Cycle() override
    {
        lastCycleAt = clock.elapsed();
        ++cycles;
    }
    int PeriodMs() const override { return m_period; }

private:
    int m_period;
};

// Fetches an address that never answers, every cycle.
class StalledFetchWorker : public TThreadBase
{
public:
    explicit StalledFetchWorker(QString address) : m_address(std::move(address)) {}
    std::atomic<bool> inFetch{false};
    QString result = "unset";

protected:
    void Cycle() override
    {
        inFetch = true;
        result = HttpGetText(m_address);
    }
    int PeriodMs() const override { return 10000; }

private:
    QString m_address;
};

std::atomic<int> gLiveRecords{0};

struct CountedRecord : TPayload {
    explicit CountedRecord(int n) : number(n) { ++gLiveRecords; }
    ~CountedRecord() override { --gLiveRecords; }
    int number;
};

class Receiver : public QObject
{
public:
    QList<int> numbers;
    QList<int> wParams;
    std::unique_ptr<CountedRecord> kept;
    bool keepNext = false;

protected:
    bool event(QEvent *e) override
    {
        if (int(e->type()) != WM_STOCK_QUOTES)
            return QObject::event(e);
        auto *m = static_cast<TMessageEvent *>(e);
        wParams.append(m->WParam);
        if (auto *r = m->Record<CountedRecord>())
            numbers.append(r->number);
        if (keepNext)
            kept = m->Take<CountedRecord>();
        return true;
    }
};

class PostingWorker : public TThreadBase2
{
public:
    PostingWorker(QObject *receiver, std::atomic<bool> *destroyed)
        : TThreadBase2("x"), m_receiver(receiver), m_destroyed(destroyed)
    {
    }
    ~PostingWorker() override { *m_destroyed = true; }

protected:
    void Execute() override
    {
        for (int i = 0; i < 100; ++i)
            PostMessage(m_receiver, WM_STOCK_QUOTES, 0, std::make_unique<CountedRecord>(i));
    }

private:
    QObject *m_receiver;
    std::atomic<bool> *m_destroyed;
};

// Waits its turn at a service that is not ready for a minute.
class GateWaitingWorker : public TThreadBase2
{
public:
    GateWaitingWorker(std::atomic<bool> *waiting, std::atomic<int> *granted, std::atomic<bool> *destroyed)
        : TThreadBase2("x"), m_waiting(waiting), m_granted(granted), m_destroyed(destroyed)
    {
    }
    ~GateWaitingWorker() override { *m_destroyed = true; }

protected:
    void Execute() override
    {
        *m_waiting = true;
        const ServiceTurn turn(QStringLiteral("test-gate"), 60000);
        *m_granted = turn.ok() ? 1 : 0;
    }

private:
    std::atomic<bool> *m_waiting;
    std::atomic<int> *m_granted;
    std::atomic<bool> *m_destroyed;
};

} // namespace

class TestWorkers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TarselConfig::install(TarselConfig()); }
    void stopWorkerWithNoWorker();
    void stopWorkerWhileWaiting();
    void terminateAloneEndsTheWait();
    void stopAtRandomPointsOfTheCycle();
    void stopWorkerAbortsStalledFetch();
    void setEventStartsNextCycleAtOnce();
    void oneShotDeletesItselfAndPostsInOrder();
    void shutdownStopsOneShotsWaitingTheirTurn();
    void receiverKeepsRecord();
    void sendWaitsForHandler();
    void synchronizeRunsOnUiThread();
    void uiThreadJobsKeepEachThreadsOrder();
    void waitingCallerSeesTheJobsWrites();
};

void TestWorkers::stopWorkerWithNoWorker()
{
    QVERIFY(StopWorker(nullptr));
}

void TestWorkers::stopWorkerWhileWaiting()
{
    auto *w = new CountingWorker(60000);
    w->clock.start();
    w->Start();
    QTRY_COMPARE_WITH_TIMEOUT(w->cycles.load(), 1, 2000);
    QElapsedTimer t;
    t.start();
    QVERIFY(StopWorker(w));
    // Milliseconds in practice; the bound only has to tell a wake-up from the minute's wait.
    QVERIFY2(t.elapsed() < 2000, qPrintable(QString::number(t.elapsed())));
}

// The flag alone, without SetEvent, ends the wait between cycles.
void TestWorkers::terminateAloneEndsTheWait()
{
    auto *w = new CountingWorker(600000);
    w->Start();
    QTRY_COMPARE_WITH_TIMEOUT(w->cycles.load(), 1, 5000);
    QTest::qWait(20); // into the wait
    QElapsedTimer t;
    t.start();
    w->Terminate();
    QVERIFY2(w->wait(QDeadlineTimer(5000)), "the worker still waits out its period");
    QVERIFY2(t.elapsed() < 2000, qPrintable(QString::number(t.elapsed())));
    QCOMPARE(w->cycles.load(), 1);
    QVERIFY(StopWorker(w));
}

// A stop may land anywhere: in a cycle, between the cycle and the wait, or in the wait. Cycles of
// odd length run back to back, so stops land often right where the event is reset.
void TestWorkers::stopAtRandomPointsOfTheCycle()
{
    std::mt19937 random(20261212);
    qint64 slowest = 0;
    for (int round = 0; round < 300; ++round) {
        auto *w = new BusyWorker(int(random() % 400));
        w->Start();
        const qint64 delayMicros = random() % 1500;
        QElapsedTimer delay;
        delay.start();
        while (delay.nsecsElapsed() < delayMicros * 1000) {
        }
        QElapsedTimer t;
        t.start();
        QVERIFY(StopWorker(w));
        const qint64 ms = t.elapsed();
        slowest = std::max(slowest, ms);
        QVERIFY2(ms < 50, qPrintable(QStringLiteral("round %1: stop took %2 ms").arg(round).arg(ms)));
    }
    qInfo("slowest of 300 stops: %lld ms", slowest);
}

void TestWorkers::stopWorkerAbortsStalledFetch()
{
    FixtureServer server;
    server.route("/stall", {.stall = true});
    QVERIFY(server.start());
    auto *w = new StalledFetchWorker(server.baseUrl() + "/stall");
    w->Start();
    QVERIFY(server.waitForRequests(1, 3000));
    QVERIFY(w->inFetch);
    QElapsedTimer t;
    t.start();
    QVERIFY(StopWorker(w));
    // Far below the fetch's own time-outs and StopWorker's limit, also on a loaded machine.
    QVERIFY2(t.elapsed() < 2000, qPrintable(QString::number(t.elapsed())));
}

void TestWorkers::setEventStartsNextCycleAtOnce()
{
    // Long enough that a cycle before it ends can only have been started by SetEvent, however
    // slow a loaded machine is; the lower bound of the second wait holds under any load.
    constexpr int kPeriod = 3000;
    auto *w = new CountingWorker(kPeriod);
    w->clock.start();
    w->Start();
    QTRY_COMPARE_WITH_TIMEOUT(w->cycles.load(), 1, 5000);
    const qint64 first = w->lastCycleAt;
    QTest::qWait(50);
    w->SetEvent();
    QTRY_COMPARE_WITH_TIMEOUT(w->cycles.load(), 2, kPeriod);
    const qint64 woken = w->lastCycleAt;
    QVERIFY2(woken - first < kPeriod - 500, qPrintable(QString::number(woken - first)));
    // The following wait lasts the full period again.
    QTRY_COMPARE_WITH_TIMEOUT(w->cycles.load(), 3, kPeriod * 4);
    QVERIFY2(w->lastCycleAt - woken >= kPeriod - 10, qPrintable(QString::number(w->lastCycleAt - woken)));
    QVERIFY(StopWorker(w));
}

void TestWorkers::oneShotDeletesItselfAndPostsInOrder()
{
    Receiver receiver;
    std::atomic<bool> destroyed{false};
    StartOneShot<PostingWorker>(&receiver, &destroyed);
    QTRY_VERIFY_WITH_TIMEOUT(destroyed.load(), 3000);
    QTRY_COMPARE_WITH_TIMEOUT(receiver.numbers.size(), 100, 3000);
    for (int i = 0; i < 100; ++i)
        QCOMPARE(receiver.numbers[i], i);
    QCOMPARE(gLiveRecords.load(), 0); // every record freed once handled
}

void TestWorkers::receiverKeepsRecord()
{
    Receiver receiver;
    receiver.keepNext = true;
    PostMessage(&receiver, WM_STOCK_QUOTES, 7, std::make_unique<CountedRecord>(42));
    QCoreApplication::sendPostedEvents(&receiver);
    QVERIFY(receiver.kept);
    QCOMPARE(receiver.kept->number, 42);
    QCOMPARE(receiver.wParams, QList<int>{7});
    QCOMPARE(gLiveRecords.load(), 1);
    receiver.kept.reset();
    QCOMPARE(gLiveRecords.load(), 0);
    // A receiver that is gone frees the record too.
    {
        Receiver gone;
        PostMessage(&gone, WM_STOCK_QUOTES, 0, std::make_unique<CountedRecord>(1));
    }
    QCOMPARE(gLiveRecords.load(), 0);
}

void TestWorkers::sendWaitsForHandler()
{
    Receiver receiver;
    std::atomic<bool> handledBeforeReturn{false};
    std::atomic<bool> stillSenders{false};
    std::thread sender([&] {
        TMessageEvent e(WM_STOCK_QUOTES, 0, std::make_unique<CountedRecord>(5));
        SendMessage(&receiver, e);
        handledBeforeReturn = receiver.numbers.size() == 1;
        stillSenders = e.Record<CountedRecord>() != nullptr; // the sender may hand it on
    });
    QTRY_VERIFY_WITH_TIMEOUT(handledBeforeReturn.load(), 3000);
    sender.join();
    QVERIFY(stillSenders);
    QCOMPARE(gLiveRecords.load(), 0);
}

void TestWorkers::synchronizeRunsOnUiThread()
{
    QThread *ui = QThread::currentThread();
    QThread *ranOn = nullptr;
    std::thread worker([&] { Synchronize([&] { ranOn = QThread::currentThread(); }); });
    QTRY_VERIFY_WITH_TIMEOUT(ranOn != nullptr, 3000);
    worker.join();
    QCOMPARE(ranOn, ui);
}

void TestWorkers::uiThreadJobsKeepEachThreadsOrder()
{
    constexpr int kJobs = 2000;
    QThread *ui = QThread::currentThread();
    std::vector<std::pair<int, int>> ran; // touched only on the user-interface thread
    bool allOnUi = true;
    auto queueJobs = [&](int thread) {
        for (int i = 0; i < kJobs; ++i)
            RunOnUiThread([&, thread, i] {
                allOnUi = allOnUi && QThread::currentThread() == ui;
                ran.emplace_back(thread, i);
            });
    };
    std::thread first(queueJobs, 0);
    std::thread second(queueJobs, 1);
    first.join();
    second.join();
    QTRY_COMPARE_WITH_TIMEOUT(int(ran.size()), 2 * kJobs, 5000);
    QVERIFY(allOnUi);
    int next[2] = {0, 0};
    for (const auto &[thread, i] : ran) {
        QCOMPARE(i, next[thread]);
        ++next[thread];
    }
}

void TestWorkers::waitingCallerSeesTheJobsWrites()
{
    // Plain memory, no lock of the test's own: the wait itself must order the write before the read.
    int written = 0;
    std::atomic<int> seen{-1};
    bool ran = false;
    std::thread worker([&] {
        ran = RunOnUiThreadAndWait([&] { written = 42; });
        seen = written;
    });
    QTRY_VERIFY_WITH_TIMEOUT(seen.load() != -1, 3000);
    worker.join();
    QVERIFY(ran);
    QCOMPARE(seen.load(), 42);
}

// A one-shot worker still waiting for a service's turn when the program ends would outlive what it
// uses: shutdown aborts its wait and lets it return at once.
void TestWorkers::shutdownStopsOneShotsWaitingTheirTurn()
{
    ServiceGate::instance().Clear();
    QVERIFY(ServiceGate::instance().Enter(QStringLiteral("test-gate"), 60000));
    ServiceGate::instance().Leave(QStringLiteral("test-gate")); // the next turn in a minute
    std::atomic<bool> waiting{false};
    std::atomic<int> granted{-1};
    std::atomic<bool> destroyed{false};
    auto *w = new GateWaitingWorker(&waiting, &granted, &destroyed);
    w->StartMarked();
    QTRY_VERIFY_WITH_TIMEOUT(waiting.load(), 2000);
    QTest::qWait(50); // inside the wait
    QElapsedTimer t;
    t.start();
    StopAllWorkers();
    QVERIFY2(t.elapsed() < 1000, qPrintable(QString::number(t.elapsed())));
    QCOMPARE(granted.load(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(destroyed.load(), 2000);
    ServiceGate::instance().Clear();
}

QTEST_GUILESS_MAIN(TestWorkers)
#include "test_workers.moc"
