/*
 * Runs the fixture-server program as a separate process, the way end-to-end runs use it. The
 * program must print "PORT n" as its first line, serve files from --root, log each request to
 * --log, and exit 0 on SIGTERM. On bad arguments it must exit 2 without printing anything to
 * stdout.
 */
#include "raw_http_client.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The fixture-server program, as end-to-end runs of the real program use it.
class TestFixtureServerCli : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void servesLogsAndStopsOnSignal()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile file(dir.filePath("quote?code=1"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("quoted");
        file.close();
        const QString log = dir.filePath("requests.log");

        QProcess process;
        process.start(FIXTURE_SERVER_BIN, {"--root", dir.path(), "--log", log});
        QVERIFY(process.waitForStarted(2000));
        QVERIFY(process.waitForReadyRead(2000));
        const QByteArray first = process.readLine().trimmed();
        QVERIFY2(first.startsWith("PORT "), first.constData());
        // mid(5) skips "PORT ". toUInt gives 0 for anything that is not a number, and the next
        // check rejects that.
        const quint16 port = quint16(first.mid(5).toUInt());
        QVERIFY(port != 0);

        const HttpResponse response =
            fetchRaw(port, "GET /quote?code=1 HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Tab: a\tb\r\n\r\n");
        QCOMPARE(response.body, QByteArray("quoted"));
        QCOMPARE(fetchRaw(port, "POST /missing HTTP/1.0\r\n\r\n").status, 404);

        process.terminate(); // SIGTERM
        QVERIFY(process.waitForFinished(2000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);

        QFile logFile(log);
        QVERIFY(logFile.open(QIODevice::ReadOnly));
        // One line per request: method, target, then each header line, joined by tabs. The
        // HTTP/1.0 POST carries no headers, so it logs two fields.
        QCOMPARE(logFile.readAll(), QByteArray("GET\t/quote?code=1\tHost: 127.0.0.1\tX-Tab: a b\n"
                                               "POST\t/missing\n"));
    }

    void refusesBadArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no root") << QStringList{};
        QTest::newRow("root is not a folder") << QStringList{"--root", "/nonexistent/folder"};
        // 70000 is above the 65535 limit of a TCP port.
        QTest::newRow("bad port") << QStringList{"--root", "/", "--port", "70000"};
    }
    void refusesBadArguments()
    {
        QFETCH(QStringList, arguments);
        QProcess process;
        process.start(FIXTURE_SERVER_BIN, arguments);
        QVERIFY(process.waitForFinished(2000));
        QCOMPARE(process.exitCode(), 2);
        QVERIFY(process.readAllStandardOutput().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestFixtureServerCli)
#include "test_fixture_server_cli.moc"
