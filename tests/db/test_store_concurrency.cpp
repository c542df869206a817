/*
 * Stresses one encrypted store from several threads and connections at once, with every test
 * function getting its own fresh database file from init. In the first test, eight reader threads
 * and the main-thread writer share a single TMyDm. Readers check that committed rows always form a
 * gap-free prefix and that a batch is never visible half-done, while now and then inserting rows
 * of their own. Worker threads cannot use QVERIFY, so they record problems in a shared Failures
 * object, which is checked only after every thread has joined. The other two tests open separate
 * connections to the same file to check what each one sees and how long a writer waits.
 */
#include "store.h"
#include "store_fixture.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

using namespace store_fixture;

namespace
{

constexpr int kReaders = 8;
constexpr int kCounterClass = 900;
constexpr int kBatchMarkerClass = 901; // exists only inside the writer's open transactions

// Collects what went wrong on worker threads, where QVERIFY cannot be used.
class Failures
{
public:
    // Only the first 20 messages are kept so the report stays readable, but every failure is
    // counted, so count() still shows the full total.
    void add(const QString &what)
    {
        std::lock_guard lock(m_lock);
        if (m_all.size() < 20)
            m_all << what;
        ++m_count;
    }
    QString report() const
    {
        std::lock_guard lock(m_lock);
        return QStringLiteral("%1 failures: %2").arg(m_count).arg(m_all.join(QStringLiteral("; ")));
    }
    int count() const
    {
        std::lock_guard lock(m_lock);
        return m_count;
    }

private:
    mutable std::mutex m_lock;
    QStringList m_all;
    int m_count = 0;
};

} // namespace

class TestStoreConcurrency : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_path;

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // Naming the file after the running test function gives each test its own database inside
        // the shared temporary directory.
        m_path = m_dir.filePath(QStringLiteral("%1.db").arg(QTest::currentTestFunction()));
        TMyDm dm;
        QString error;
        QVERIFY2(dm.Open(m_path, kPassword, &error), qPrintable(error));
        // The branch list is the scratch table here: start it empty.
        QVERIFY(dm.ExecuteSql(QStringLiteral("DELETE FROM Office")));
    }

    // The counter rows hold 1..n in insertion order; every read must see some prefix of that, never
    // less than the same thread saw before, however the writes interleave.
    void readersStayConsistentWhileWriting()
    {
        TMyDm dm;
        QVERIFY(dm.Open(m_path, kPassword));
        const UseAsMyDm use(&dm);

        std::atomic<bool> done{false};
        std::atomic<int> reads{0};
        std::atomic<int> workerInserts{0};
        Failures failures;

        const auto reader = [&](int id) {
            // seen is the longest prefix this thread has read so far; a later read that returns
            // fewer rows means committed data went backwards.
            int seen = 0;
            for (int round = 0; !done.load(); ++round) {
                try {
                    const auto rows = dm.GetQuery(
                        QStringLiteral("SELECT Width FROM ReportTitle WHERE Class=? ORDER BY rowid"),
                        {kCounterClass});
                    // A failed query is recorded, and continue skips this round's reads increment,
                    // so only complete rounds are counted.
                    if (!rows->IsOpen()) {
                        failures.add(QStringLiteral("reader %1: %2").arg(id).arg(rows->Error()));
                        continue;
                    }
                    int n = 0;
                    for (; !rows->Eof(); rows->Next()) {
                        // Rows sorted by rowid must read 1, 2, 3, …; a missing or out-of-order
                        // value is flagged at the position where it was expected.
                        if (rows->Field(0).toInt() != ++n)
                            failures.add(QStringLiteral("reader %1: gap at %2").arg(id).arg(n));
                    }
                    if (n < seen)
                        failures.add(
                            QStringLiteral("reader %1: went back from %2 to %3").arg(id).arg(seen).arg(n));
                    seen = n;

                    // The whole check runs as one statement so it sees a single snapshot: count,
                    // sum and max of the counter rows, plus the number of marker rows, which stays
                    // 0 unless another transaction's uncommitted rows show through.
                    const auto sums = dm.GetQuery(
                        QStringLiteral("SELECT count(*), total(Width), coalesce(max(Width),0), "
                                       "(SELECT count(*) FROM ReportTitle WHERE Class=?) FROM ReportTitle "
                                       "WHERE Class=?"),
                        {kBatchMarkerClass, kCounterClass});
                    const qlonglong c = sums->Field(0).toLongLong();
                    // For c committed rows holding 1..c, the sum must be c(c+1)/2 and the max must
                    // be c; with c = 30 that gives 465 and 30. total() returns a real, hence the
                    // conversion.
                    if (qlonglong(sums->Field(1).toDouble()) != c * (c + 1) / 2 ||
                        sums->Field(2).toLongLong() != c)
                        failures.add(QStringLiteral("reader %1: torn aggregate at %2").arg(id).arg(c));
                    if (sums->Field(3).toInt() != 0)
                        failures.add(QStringLiteral("reader %1: saw an uncommitted batch").arg(id));

                    // The setting is only read here, so it must keep returning 235 for the whole
                    // run, however much writing goes on.
                    if (ReadSetting(20) != 235)
                        failures.add(QStringLiteral("reader %1: setting lost").arg(id));
                    // Rounds 0, 4, 8 and so on insert into Office, so readers write as well; the
                    // successes counted here are compared with the table at the end, which init
                    // emptied.
                    if (round % 4 == 0) {
                        if (dm.ExecuteSql(QStringLiteral("INSERT INTO Office([Name]) VALUES (?)"),
                                          {QStringLiteral("worker %1").arg(id)}))
                            ++workerInserts;
                        else
                            failures.add(QStringLiteral("reader %1: insert failed").arg(id));
                    }
                    ++reads;
                } catch (const std::exception &e) {
                    failures.add(QStringLiteral("reader %1: %2").arg(id).arg(QString::fromUtf8(e.what())));
                }
            }
        };
        std::vector<std::thread> threads;
        for (int i = 0; i < kReaders; ++i)
            threads.emplace_back(reader, i);

        // The UI thread writes one row at a time, now and then a batch in one transaction, and reads
        // through the shared query in between.
        const QString insert = QStringLiteral("INSERT INTO ReportTitle(Class,Width) VALUES (?,?)");
        int written = 0;
        QString writerError;
        QElapsedTimer clock;
        clock.start();
        // The writer stops at the first error, at 300 counter rows or after 2.5 seconds, whichever
        // comes first.
        while (writerError.isEmpty() && written < 300 && clock.elapsed() < 2500) {
            bool stored;
            // A batch starts each time written is a multiple of 25. Because batches add 5, the
            // sequence goes: batch 1..5, then single rows 6..25, then batch 26..30, then singles
            // up to 50.
            if (written % 25 == 0) {
                stored = dm.Transaction([&] {
                    if (!dm.ExecuteSql(insert, {kBatchMarkerClass, 0}))
                        return false;
                    for (int k = 0; k < 5; ++k) {
                        if (!dm.ExecuteSql(insert, {kCounterClass, written + k + 1}))
                            return false;
                        // The pauses keep the transaction open long enough for readers to run
                        // against it.
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    }
                    // Removing the marker before commit means it can only be seen from inside the
                    // open transaction.
                    return dm.ExecuteSql(QStringLiteral("DELETE FROM ReportTitle WHERE Class=?"),
                                         {kBatchMarkerClass});
                });
                written += stored ? 5 : 0;
            } else {
                stored = dm.ExecuteSql(insert, {kCounterClass, written + 1});
                written += stored ? 1 : 0;
            }
            // After each successful write, the writer re-counts its own rows on the shared
            // connection; they must match written exactly.
            if (!stored)
                writerError = QStringLiteral("write %1 failed").arg(written + 1);
            else if (count(dm, QStringLiteral("SELECT count(*) FROM ReportTitle WHERE Class=?"),
                           {kCounterClass}) != written)
                writerError = QStringLiteral("writer lost its own rows at %1").arg(written);
        }
        done = true;
        for (auto &t : threads)
            t.join();

        QVERIFY2(writerError.isEmpty(), qPrintable(writerError));
        QVERIFY2(failures.count() == 0, qPrintable(failures.report()));
        // More than eight successful rounds across all readers shows they ran alongside the writer
        // rather than finishing at once.
        QVERIFY(reads.load() > kReaders);
        QCOMPARE(count(dm, QStringLiteral("SELECT count(*) FROM Office")), workerInserts.load());
        QCOMPARE(
            count(dm, QStringLiteral("SELECT max(Width) FROM ReportTitle WHERE Class=?"), {kCounterClass}),
            written);
    }

    void secondConnectionSharesTheFile()
    {
        TMyDm first;
        QVERIFY(first.Open(m_path, kPassword));
        TMyDm second;
        QString error;
        QVERIFY2(second.Open(m_path, kPassword, &error), qPrintable(error));
        // These six Stock rows are what a freshly opened store holds, as seen through the second
        // connection.
        QCOMPARE(count(second, QStringLiteral("SELECT count(*) FROM Stock")), 6);

        const QString insert = QStringLiteral("INSERT INTO Office([Name]) VALUES (?)");
        const QString names =
            QStringLiteral("SELECT group_concat([Name]) FROM (SELECT [Name] FROM Office ORDER BY rowid)");
        QVERIFY(second.ExecuteSql(insert, {QStringLiteral("from second")}));
        QCOMPARE(first.GetFieldValue(names), QStringLiteral("from second"));

        // Opening and reading still work while the other connection is in the middle of a write.
        QVERIFY(first.Transaction([&] {
            if (!first.ExecuteSql(insert, {QStringLiteral("pending")}))
                return false;
            TMyDm third;
            QString thirdError;
            if (!third.Open(m_path, kPassword, &thirdError)) {
                qWarning() << thirdError;
                return false;
            }
            // The third connection opened fine while first's write was pending, and it sees only
            // committed data, so the result excludes "pending".
            return third.GetFieldValue(names) == QLatin1String("from second");
        }));
        // Once first's transaction commits, the second connection sees both rows, in insertion
        // order.
        QCOMPARE(second.GetFieldValue(names), QStringLiteral("from second,pending"));
    }

    void writerWaitsForAnotherConnection()
    {
        TMyDm first;
        QVERIFY(first.Open(m_path, kPassword));
        TMyDm second;
        QVERIFY(second.Open(m_path, kPassword));

        const QString insert = QStringLiteral("INSERT INTO Office([Name]) VALUES (?)");
        // The promise lets the main thread wait until the other thread's insert is made and its
        // transaction is still open.
        std::promise<void> holding;
        std::thread other([&] {
            first.Transaction([&] {
                first.ExecuteSql(insert, {QStringLiteral("first")});
                holding.set_value();
                // The transaction stays open for about 300 ms, which is the window the second
                // connection's write has to wait through.
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                return true;
            });
        });
        holding.get_future().wait();

        QElapsedTimer clock;
        clock.start();
        // Reads go ahead at once; the write waits for the other connection's commit.
        QCOMPARE(count(second, QStringLiteral("SELECT count(*) FROM Office")), 0);
        // This call blocks until first commits, instead of failing.
        const bool stored = second.ExecuteSql(insert, {QStringLiteral("second")});
        const qint64 waited = clock.elapsed();
        other.join();

        QVERIFY(stored);
        // The 150 ms threshold leaves margin below the 300 ms hold, while still proving that the
        // write waited.
        QVERIFY2(waited >= 150, qPrintable(QString::number(waited)));
        // The order first,second confirms that the second insert landed after the other
        // connection's commit.
        QCOMPARE(second.GetFieldValue(QStringLiteral(
                     "SELECT group_concat([Name]) FROM (SELECT [Name] FROM Office ORDER BY rowid)")),
                 QStringLiteral("first,second"));
    }
};

QTEST_GUILESS_MAIN(TestStoreConcurrency)
#include "test_store_concurrency.moc"
