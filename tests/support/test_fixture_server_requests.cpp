/*
 * Feeds the fixture server hand-made request bytes through RawHttpClient and checks what it
 * records and how it answers. Well-formed requests, sent whole or in small pieces, must be
 * recorded with their method, target, version, header lines and decoded body. Malformed ones must
 * get an error status and leave no record. Each slot has a fresh server with no routes, so a
 * request that parses still gets the 404 fallback.
 */
#include "fixture_server.h"
#include "raw_http_client.h"

#include <QTest>

#include <memory>

// What the server makes of the bytes a client sends: recorded requests, and
// answers to requests it cannot read.
class TestFixtureServerRequests : public QObject
{
    Q_OBJECT
    std::unique_ptr<FixtureServer> server;

private Q_SLOTS:
    void init()
    {
        server = std::make_unique<FixtureServer>();
        QVERIFY(server->start());
    }
    void cleanup() { server.reset(); }

    void recording_data()
    {
        QTest::addColumn<QByteArray>("raw");
        // pieceSize splits the send into writes of that many bytes, so rows check that lines and
        // bodies are put back together across separate reads.
        QTest::addColumn<int>("pieceSize");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<QByteArrayList>("headerLines");
        QTest::addColumn<QByteArray>("body");
        const QByteArray get = "GET /q?list=sh600000,sz000001 HTTP/1.1\r\nHost: 127.0.0.1:80\r\n"
                               "Referer: https://finance.example.invalid/\r\nuser-agent: Tarsel\r\n\r\n";
        const QByteArrayList getHeaders = {"Host: 127.0.0.1:80", "Referer: https://finance.example.invalid/",
                                           "user-agent: Tarsel"};
        QTest::newRow("one write") << get << 0 << QByteArray("GET") << QByteArray("/q?list=sh600000,sz000001")
                                   << QByteArray("HTTP/1.1") << getHeaders << QByteArray();
        QTest::newRow("three bytes per write")
            << get << 3 << QByteArray("GET") << QByteArray("/q?list=sh600000,sz000001")
            << QByteArray("HTTP/1.1") << getHeaders << QByteArray();
        // The empty line before the request line is skipped, and bare LF line endings are
        // accepted.
        QTest::newRow("bare LF, HTTP/1.0")
            << QByteArray("\r\nGET /a HTTP/1.0\nX-One: 1\n\n") << 0 << QByteArray("GET") << QByteArray("/a")
            << QByteArray("HTTP/1.0") << QByteArrayList{"X-One: 1"} << QByteArray();
        // A continuation line starting with a space is joined to the header before it with a
        // single space.
        QTest::newRow("folded header") << QByteArray("GET /a HTTP/1.1\r\nX-Long: one\r\n two\r\n\r\n") << 0
                                       << QByteArray("GET") << QByteArray("/a") << QByteArray("HTTP/1.1")
                                       << QByteArrayList{"X-Long: one two"} << QByteArray();
        QTest::newRow("POST with length, split")
            << QByteArray("POST /form HTTP/1.1\r\nContent-Length: 7\r\n\r\na=1&b=2") << 5
            << QByteArray("POST") << QByteArray("/form") << QByteArray("HTTP/1.1")
            << QByteArrayList{"Content-Length: 7"} << QByteArray("a=1&b=2");
        // The chunk extension ";x=y" is ignored and the chunks are joined: 3 bytes "abc" plus 2
        // bytes "de" give "abcde". The Transfer-Encoding line is still recorded.
        QTest::newRow("chunked POST")
            << QByteArray("POST /up HTTP/1.1\r\nTransfer-Encoding: "
                          "chunked\r\n\r\n3;x=y\r\nabc\r\n2\r\nde\r\n0\r\n\r\n")
            << 4 << QByteArray("POST") << QByteArray("/up") << QByteArray("HTTP/1.1")
            << QByteArrayList{"Transfer-Encoding: chunked"} << QByteArray("abcde");
    }
    void recording()
    {
        QFETCH(QByteArray, raw);
        QFETCH(int, pieceSize);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, version);
        QFETCH(QByteArrayList, headerLines);
        QFETCH(QByteArray, body);
        RawHttpClient client;
        QVERIFY(client.connectTo(server->port()));
        QVERIFY(client.send(raw, pieceSize));
        // Waits for the server to close; with no routes, the answer is the default 404.
        QCOMPARE(client.readToEnd(2000), RawHttpClient::End::Closed);
        QCOMPARE(parseHttpResponse(client.received).status, 404);
        const QList<RecordedRequest> requests = server->requests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].method, method);
        QCOMPARE(requests[0].target, target);
        QCOMPARE(requests[0].version, version);
        QCOMPARE(requests[0].headerLines, headerLines);
        QCOMPARE(requests[0].body, body);
    }

    // header() compares names ignoring case, trims spaces around the value and returns the first
    // of duplicate lines. It gives a null array for a name that is absent.
    void headerLookupIgnoresCase()
    {
        RecordedRequest request;
        request.headerLines = {"Accept: */*", "USER-AGENT:  Tarsel/5 ", "User-Agent: second"};
        QCOMPARE(request.header("user-agent"), QByteArray("Tarsel/5"));
        QVERIFY(request.header("Cookie").isNull());
    }

    // 400 covers unreadable request lines, a header without a colon, a negative or repeated
    // Content-Length and a bad chunk size. HTTP/2.0 gets 505. A 70000-byte header line gets 431.
    void malformed_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<int>("status");
        QTest::newRow("no version") << QByteArray("GET /\r\n\r\n") << 400;
        QTest::newRow("not HTTP") << QByteArray("hello there world\r\n\r\n") << 400;
        QTest::newRow("HTTP/2.0") << QByteArray("GET / HTTP/2.0\r\n\r\n") << 505;
        QTest::newRow("header without colon") << QByteArray("GET / HTTP/1.1\r\nHost\r\n\r\n") << 400;
        QTest::newRow("bad length") << QByteArray("POST / HTTP/1.1\r\nContent-Length: -1\r\n\r\n") << 400;
        QTest::newRow("two lengths")
            << QByteArray("POST / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\n") << 400;
        QTest::newRow("bad chunk size")
            << QByteArray("POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n") << 400;
        QTest::newRow("huge header") << "GET / HTTP/1.1\r\nX: " + QByteArray(70000, 'a') + "\r\n\r\n" << 431;
    }
    void malformed()
    {
        QFETCH(QByteArray, raw);
        QFETCH(int, status);
        QCOMPARE(fetchRaw(server->port(), raw).status, status);
        // A rejected request must not be recorded.
        QVERIFY(server->requests().isEmpty());
    }

    // With Expect: 100-continue, the server must send the interim 100 response before any body
    // arrives, then read the 4 body bytes and send the final answer.
    void expectContinue()
    {
        FixtureReply stored;
        stored.body = "stored";
        server->route("/post", stored);
        RawHttpClient client;
        QVERIFY(client.connectTo(server->port()));
        QVERIFY(client.send("POST /post HTTP/1.1\r\nContent-Length: 4\r\nExpect: 100-continue\r\n\r\n"));
        QVERIFY(client.readUntil("\r\n\r\n", 2000));
        // Exact comparison: nothing beyond the interim response may have arrived before the body
        // is sent.
        QCOMPARE(client.received, QByteArray("HTTP/1.1 100 Continue\r\n\r\n"));
        // Cleared so that received holds only the final response when it is parsed.
        client.received.clear();
        QVERIFY(client.send("data"));
        QCOMPARE(client.readToEnd(2000), RawHttpClient::End::Closed);
        QCOMPARE(parseHttpResponse(client.received).body, QByteArray("stored"));
        QCOMPARE(server->requests().value(0).body, QByteArray("data"));
    }
};

QTEST_GUILESS_MAIN(TestFixtureServerRequests)
#include "test_fixture_server_requests.moc"
