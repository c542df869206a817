/*
 * Exercises the fixture HTTP server from the outside, the way both the tests and the program's own
 * fetching code reach it. init() gives every slot, and every data row, a freshly started server;
 * the slot then sets routes, a fallback, a served folder or reply quirks, and talks to it. Most
 * slots use fetchRaw or RawHttpClient, which show the exact bytes, resets and silences, while
 * curlClient goes through blocking libcurl calls. Data-driven slots pair a _data function that
 * fills QTest columns with a body that QFETCHes them. libcurl's global state is set up once around
 * the whole run, and cleanup() destroys the server after each slot.
 */
#include "fixture_server.h"
#include "http_compression.h"
#include "raw_http_client.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <curl/curl.h>

#include <memory>

// Lets FixtureReply be stored in a QTest data column, which curlClient_data needs; without it
// addColumn<FixtureReply> and QFETCH of that type do not compile.
Q_DECLARE_METATYPE(FixtureReply)

namespace
{

QByteArray get(const QByteArray &target, const QByteArray &extraHeaders = {})
{
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extraHeaders + "\r\n";
}

// Leaves status, reason and every quirk at FixtureReply's defaults; the routing and header rows
// rely on those defaults answering 200 with reason OK.
FixtureReply withBody(const QByteArray &body)
{
    FixtureReply reply;
    reply.body = body;
    return reply;
}

// libcurl write callback; out is the QByteArray passed as CURLOPT_WRITEDATA. Returning size *
// count tells curl that every byte was taken, and any other count would make curl end the transfer
// with a write error.
size_t appendToByteArray(char *data, size_t size, size_t count, void *out)
{
    static_cast<QByteArray *>(out)->append(data, qsizetype(size * count));
    return size * count;
}

} // namespace

class TestFixtureServer : public QObject
{
    Q_OBJECT
    std::unique_ptr<FixtureServer> server;

private Q_SLOTS:
    // curl_global_init has to run before any curl_easy_init, once per process, so it brackets the
    // whole test case rather than each slot.
    void initTestCase() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    void cleanupTestCase() { curl_global_cleanup(); }
    // With a new server per slot and row, routes, fallbacks and recorded requests never carry
    // over. start() without a port is expected to choose a free one, which the non-zero check
    // confirms.
    void init()
    {
        server = std::make_unique<FixtureServer>();
        QVERIFY(server->start());
        QVERIFY(server->port() != 0);
    }
    // Destroying the server is expected to stop it and free its socket before the next init().
    void cleanup() { server.reset(); }

    // Rows cover the lookup order. An exact target match comes first, then the path without its
    // query, then the 404 fallback. An absolute-form target, as sent through a proxy, matches like
    // its origin form, and a longer path is not matched by its prefix.
    void routing_data()
    {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("exact target") << QByteArray("/quote?code=1") << 200 << QByteArray("exact");
        QTest::newRow("other query falls to path")
            << QByteArray("/quote?code=2") << 200 << QByteArray("by path");
        QTest::newRow("path alone") << QByteArray("/quote") << 200 << QByteArray("by path");
        QTest::newRow("absolute form via proxy")
            << QByteArray("http://hq.example.invalid/quote?code=1") << 200 << QByteArray("exact");
        QTest::newRow("longer path is not a match")
            << QByteArray("/quote/more") << 404 << QByteArray("<html>not found</html>");
        QTest::newRow("unknown path")
            << QByteArray("/nothing") << 404 << QByteArray("<html>not found</html>");
    }
    void routing()
    {
        QFETCH(QByteArray, target);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        // Both routes are set for every row. The exact route is added second, yet only code=1
        // picks it, while code=2 and the bare path fall to the path route.
        server->route("/quote", withBody("by path"));
        server->route("/quote?code=1", withBody("exact"));
        const HttpResponse response = fetchRaw(server->port(), get(target));
        QVERIFY(response.valid);
        QCOMPARE(response.status, status);
        QCOMPARE(response.body, body);
    }

    // setFallback replaces the default 404 answer for unmatched targets. The reason phrase is
    // expected to come from the 503 status, since the reply leaves it unset.
    void customFallback()
    {
        FixtureReply down = withBody("down");
        down.status = 503;
        server->setFallback(down);
        const HttpResponse response = fetchRaw(server->port(), get("/anything"));
        QCOMPARE(response.status, 503);
        QCOMPARE(response.reason, QByteArray("Service Unavailable"));
        QCOMPARE(response.body, QByteArray("down"));
    }

    // Headers set on the reply go out as listed, both Set-Cookie lines included. The server adds
    // Connection: close and a Content-Length counting the body. A custom status and reason phrase
    // pass through unchanged.
    void responseHeaders()
    {
        FixtureReply reply = withBody("\xd6\xd0\xce\xc4"); // GBK bytes pass through untouched
        reply.headers = {
            {"Content-Type", "text/html; charset=gbk"}, {"Set-Cookie", "a=1; Path=/"}, {"Set-Cookie", "b=2"}};
        server->route("/page", reply);
        FixtureReply wrongLength = withBody("short");
        wrongLength.status = 299;
        wrongLength.reason = "Custom Words";
        // This Content-Length disagrees with the 5-byte body. The test expects it to be sent as
        // given and not joined by a second, computed one, so clients can be tested against a lying
        // length.
        wrongLength.headers = {{"Content-Length", "100"}};
        server->route("/wrong-length", wrongLength);

        HttpResponse page = fetchRaw(server->port(), get("/page"));
        QCOMPARE(page.status, 200);
        QCOMPARE(page.reason, QByteArray("OK"));
        QCOMPARE(page.header("Content-Type"), QByteArray("text/html; charset=gbk"));
        QCOMPARE(page.headerCount("Set-Cookie"), 2);
        QCOMPARE(page.header("Connection"), QByteArray("close"));
        QCOMPARE(page.header("Content-Length"), QByteArray("4"));
        QCOMPARE(page.body, reply.body);

        // HEAD must announce the length of the GET body, 4 bytes, while sending no body bytes.
        const HttpResponse head = fetchRaw(server->port(), "HEAD /page HTTP/1.1\r\nHost: x\r\n\r\n");
        QCOMPARE(head.header("Content-Length"), QByteArray("4"));
        QVERIFY(head.body.isEmpty());

        const HttpResponse wrong = fetchRaw(server->port(), get("/wrong-length"));
        QCOMPARE(wrong.status, 299);
        QCOMPARE(wrong.reason, QByteArray("Custom Words"));
        QCOMPARE(wrong.headerCount("Content-Length"), 1);
        QCOMPARE(wrong.header("Content-Length"), QByteArray("100"));
        QCOMPARE(wrong.body, QByteArray("short"));
    }

    // gzip and deflate say which codings the reply may use. acceptEncoding is the request header
    // value, where a null array sends no header at all. coding is the Content-Encoding expected
    // back, empty when the body must go out plain. q=0 refuses a coding, * accepts any, and a
    // deflate-only reply stays plain when only gzip is accepted.
    void compression_data()
    {
        QTest::addColumn<bool>("gzip");
        QTest::addColumn<bool>("deflate");
        QTest::addColumn<QByteArray>("acceptEncoding");
        QTest::addColumn<QByteArray>("coding");
        QTest::newRow("gzip accepted") << true << false << QByteArray("gzip, deflate") << QByteArray("gzip");
        QTest::newRow("gzip not asked for") << true << false << QByteArray() << QByteArray();
        QTest::newRow("gzip refused by q=0") << true << false << QByteArray("gzip;q=0, br") << QByteArray();
        QTest::newRow("gzip via wildcard") << true << false << QByteArray("*") << QByteArray("gzip");
        QTest::newRow("deflate accepted") << false << true << QByteArray("deflate") << QByteArray("deflate");
        QTest::newRow("deflate, only gzip accepted") << false << true << QByteArray("gzip") << QByteArray();
    }
    void compression()
    {
        QFETCH(bool, gzip);
        QFETCH(bool, deflate);
        QFETCH(QByteArray, acceptEncoding);
        QFETCH(QByteArray, coding);
        // 30-byte line repeated 50 times: a 1500-byte plain body.
        FixtureReply reply = withBody(QByteArray("var hq_str_sh600000=\"x,1.00\";\n").repeated(50));
        reply.gzip = gzip;
        reply.deflate = deflate;
        server->route("/list", reply);
        // isNull and not isEmpty: the "gzip not asked for" row passes QByteArray() so that no
        // Accept-Encoding line is sent at all.
        const QByteArray accept =
            acceptEncoding.isNull() ? QByteArray() : "Accept-Encoding: " + acceptEncoding + "\r\n";
        const HttpResponse response = fetchRaw(server->port(), get("/list", accept));
        QVERIFY(response.valid);
        QCOMPARE(response.header("Content-Encoding"), coding);
        // Content-Length must count the encoded bytes actually sent, not the 1500 plain ones.
        QCOMPARE(response.header("Content-Length").toInt(), response.body.size());
        if (coding.isEmpty()) {
            QCOMPARE(response.body, reply.body);
            return;
        }
        // gzip starts with its magic 1f 8b; a zlib stream with 0x78 (deflate, 32K window).
        QCOMPARE(response.body.left(coding == "gzip" ? 2 : 1),
                 QByteArray(coding == "gzip" ? "\x1f\x8b" : "\x78"));
        // inflateAny is expected to recognise gzip or zlib framing by itself and to report success
        // through ok.
        bool ok = false;
        QCOMPARE(inflateAny(response.body, &ok), reply.body);
        QVERIFY(ok);
    }

    // delayMs holds the answer back. The lower bound is 290 rather than 300 to allow for timer
    // granularity.
    void delay()
    {
        FixtureReply reply = withBody("late");
        reply.delayMs = 300;
        server->route("/slow", reply);
        QElapsedTimer clock;
        clock.start();
        const HttpResponse response = fetchRaw(server->port(), get("/slow"));
        QVERIFY(clock.elapsed() >= 290);
        QCOMPARE(response.body, QByteArray("late"));
    }

    // A reset reply drops the connection after reading the request. The client sees a reset and no
    // bytes at all, yet the request is still recorded once.
    void resetClosesWithoutReply()
    {
        FixtureReply reply;
        reply.reset = true;
        server->route("/reset", reply);
        RawHttpClient client;
        QVERIFY(client.connectTo(server->port()));
        QVERIFY(client.send(get("/reset")));
        QCOMPARE(client.readToEnd(2000), RawHttpClient::End::Reset);
        QVERIFY(client.received.isEmpty());
        QCOMPARE(server->requests().size(), 1);
    }

    // With no Content-Length, only the server closing the connection marks the end of the body,
    // and fetchRaw reads until that close.
    void noContentLength()
    {
        FixtureReply reply = withBody("until the end");
        reply.noContentLength = true;
        server->route("/open-ended", reply);
        const HttpResponse response = fetchRaw(server->port(), get("/open-ended"));
        QCOMPARE(response.headerCount("Content-Length"), 0);
        QCOMPARE(response.body, QByteArray("until the end"));
    }

    void stall_data()
    {
        // stall withholds the whole answer. stallAfterHeaders sends the headers and half of the
        // 10-byte body, 5 bytes, then goes silent.
        QTest::addColumn<bool>("afterHeaders");
        QTest::newRow("before anything") << false;
        QTest::newRow("after headers and half the body") << true;
    }
    void stall()
    {
        QFETCH(bool, afterHeaders);
        FixtureReply reply = withBody("0123456789");
        reply.stall = !afterHeaders;
        reply.stallAfterHeaders = afterHeaders;
        server->route("/stall", reply);
        RawHttpClient client;
        QVERIFY(client.connectTo(server->port()));
        QVERIFY(client.send(get("/stall")));
        // Waiting for the recorded request first ensures the silence measured next starts after
        // the server has read the request.
        QVERIFY(server->waitForRequests(1, 2000));
        // A 300 ms read has to time out, which shows the server went silent rather than closing.
        QCOMPARE(client.readToEnd(300), RawHttpClient::End::TimedOut);
        if (afterHeaders) {
            const HttpResponse partial = parseHttpResponse(client.received);
            QCOMPARE(partial.header("Content-Length"), QByteArray("10"));
            QCOMPARE(partial.body, QByteArray("01234"));
        } else {
            QVERIFY(client.received.isEmpty());
        }

        // stop() must close stalled connections promptly and send nothing more. The client then
        // sees a clean close and the byte count stays where it was.
        const qsizetype before = client.received.size();
        QElapsedTimer clock;
        clock.start();
        server->stop();
        QVERIFY2(clock.elapsed() < 3000, "stop() must not wait for stalled clients");
        QCOMPARE(client.readToEnd(1000), RawHttpClient::End::Closed);
        QCOMPARE(client.received.size(), before);
    }

    // After stop(), port() still reports the old port and connections to it are refused.
    // start(port) must bind that same port again and serve the 404 fallback.
    void stopRefusesAndRestarts()
    {
        const quint16 port = server->port();
        server->stop();
        QVERIFY(!server->isRunning());
        QCOMPARE(server->port(), port);
        RawHttpClient refused;
        QVERIFY(!refused.connectTo(port));
        QVERIFY(server->start(port));
        QCOMPARE(fetchRaw(port, get("/x")).status, 404);
    }

    // Rows show how a target maps onto a file under the root. A file named with the full target,
    // query included, beats one named by path alone. Percent escapes are decoded. Content-Type
    // follows the extension, with .aspx served as HTML and unknown names as octet-stream. A route
    // outranks a file. A folder answers with its index.html only when addressed with a trailing
    // slash. ".." cannot leave the root.
    void serveDirectory_data()
    {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::newRow("file named with query")
            << QByteArray("/quote?code=1") << 200 << QByteArray("exact file")
            << QByteArray("application/octet-stream");
        QTest::newRow("other query, path file")
            << QByteArray("/quote?code=2") << 200 << QByteArray("path file")
            << QByteArray("application/octet-stream");
        QTest::newRow("html in a folder")
            << QByteArray("/news/page.html?id=3") << 200 << QByteArray("<p>n</p>") << QByteArray("text/html");
        QTest::newRow("own-service page")
            << QByteArray("/news/Look.aspx?S=1") << 200 << QByteArray("<p>a</p>") << QByteArray("text/html");
        QTest::newRow("percent-encoded name")
            << QByteArray("/a%20b.json") << 200 << QByteArray("{}") << QByteArray("application/json");
        QTest::newRow("route wins over file")
            << QByteArray("/routed") << 200 << QByteArray("from route") << QByteArray();
        QTest::newRow("folder is not a file")
            << QByteArray("/news") << 404 << QByteArray("<html>not found</html>") << QByteArray("text/html");
        QTest::newRow("folder address, its index")
            << QByteArray("/news/?p=1") << 200 << QByteArray("<p>i</p>") << QByteArray("text/html");
        QTest::newRow("no climbing out") << QByteArray("/../secret") << 404
                                         << QByteArray("<html>not found</html>") << QByteArray("text/html");
    }
    void serveDirectory()
    {
        QFETCH(QByteArray, target);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        // Each row builds its own tree. "secret" sits next to root, not inside it, so the last row
        // can show that /../secret does not reach it.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkpath("root/news"));
        const auto write = [&](const QString &name, const QByteArray &bytes) {
            QFile file(dir.filePath(name));
            return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
        };
        QVERIFY(write("root/quote?code=1", "exact file"));
        QVERIFY(write("root/quote", "path file"));
        QVERIFY(write("root/news/page.html", "<p>n</p>"));
        QVERIFY(write("root/news/Look.aspx", "<p>a</p>"));
        QVERIFY(write("root/news/index.html", "<p>i</p>"));
        QVERIFY(write("root/a b.json", "{}"));
        QVERIFY(write("root/routed", "from file"));
        QVERIFY(write("secret", "outside"));
        server->serveDirectory(dir.filePath("root"));
        server->route("/routed", withBody("from route"));
        const HttpResponse response = fetchRaw(server->port(), get(target));
        QCOMPARE(response.status, status);
        QCOMPARE(response.body, body);
        QCOMPARE(response.header("Content-Type"), contentType);
    }

    // Files named with some of a request's query pairs answer it when pair matching is on.
    void queryPairs_data()
    {
        // With pair matching on, a file matches when every pair in its name appears in the
        // request, in any order. Among several matches, the file naming the most pairs wins. An
        // exact file name is still tried first, and the bare path file answers when no pairs
        // match.
        QTest::addColumn<bool>("pairs");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("pairs in another order, extra ones ignored")
            << true << QByteArray("/get?page=1&ms=17&report=RANK") << QByteArray("rank");
        // Both get?report=RANK and get?type=week&report=RANK match this target; the two-pair file
        // wins.
        QTest::newRow("most pairs named wins")
            << true << QByteArray("/get?report=RANK&type=week") << QByteArray("rank week");
        QTest::newRow("percent-encoded value")
            << true << QByteArray("/get?report=%E8%B5%84") << QByteArray("zi");
        QTest::newRow("one pair missing: the bare path")
            << true << QByteArray("/get?report=OTHER") << QByteArray("path file");
        QTest::newRow("exact name first")
            << true << QByteArray("/get?report=RANK&x=1") << QByteArray("exact");
        QTest::newRow("no query: the bare path") << true << QByteArray("/get") << QByteArray("path file");
        QTest::newRow("off: as before")
            << false << QByteArray("/get?page=1&report=RANK") << QByteArray("path file");
        QTest::newRow("no climbing out")
            << true << QByteArray("/../get?report=RANK") << QByteArray("not found");
    }
    void queryPairs()
    {
        QFETCH(bool, pairs);
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, body);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkpath("root"));
        const auto write = [&](const QString &name, const QByteArray &bytes) {
            QFile file(dir.filePath(name));
            return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
        };
        QVERIFY(write("root/get?report=RANK", "rank"));
        QVERIFY(write("root/get?type=week&report=RANK", "rank week"));
        QVERIFY(write("root/get?report=RANK&x=1", "exact"));
        // The file name holds the character itself, so this file is found only if the request's
        // percent-encoded value is decoded before comparing, as the "percent-encoded value" row
        // expects.
        QVERIFY(write(QString::fromUtf8("root/get?report=资"), "zi"));
        QVERIFY(write("root/get", "path file"));
        // Lies beside root so the "no climbing out" row can show it is never served.
        QVERIFY(write("get?report=RANK", "outside"));
        server->serveDirectory(dir.filePath("root"));
        server->matchQueryPairs(pairs);
        // A "not found" fallback body lets every row, failures included, be checked by comparing
        // bodies alone.
        server->setFallback(withBody("not found"));
        QCOMPARE(fetchRaw(server->port(), get(target)).body, body);
    }

    // The filter rewrites files as they are served; routes are answered as given.
    void fileFilter()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile file(dir.filePath("day"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("2024-01-05");
        file.close();
        server->serveDirectory(dir.path());
        // The filter applies only to bodies read from the served folder. The file gets " moved"
        // appended, while the route's body goes out unchanged.
        server->setFileFilter([](const QByteArray &body) { return body + " moved"; });
        server->route("/routed", withBody("as given"));
        QCOMPARE(fetchRaw(server->port(), get("/day")).body, QByteArray("2024-01-05 moved"));
        QCOMPARE(fetchRaw(server->port(), get("/routed")).body, QByteArray("as given"));
    }

    void waitingForRequests()
    {
        QElapsedTimer clock;
        clock.start();
        // With nothing sent, the wait must return false, and only after the full 100 ms; 90 allows
        // for timer granularity.
        QVERIFY(!server->waitForRequests(1, 100));
        QVERIFY(clock.elapsed() >= 90);
        const quint16 port = server->port();
        // The requests come from another thread 50 ms later, so waitForRequests itself has to
        // notice their arrival while it blocks.
        std::unique_ptr<QThread> sender(QThread::create([port] {
            QThread::msleep(50);
            fetchRaw(port, get("/one"));
            fetchRaw(port, get("/two"));
        }));
        sender->start();
        QVERIFY(server->waitForRequests(2, 2000));
        sender->wait();
        // requests() keeps arrival order. The second fetch starts only after the first has
        // finished, so it sits at index 1.
        QCOMPARE(server->requests().value(1).target, QByteArray("/two"));
        server->clearRequests();
        QVERIFY(server->requests().isEmpty());
    }

    // The code under test fetches with blocking libcurl calls from its own thread.
    void curlClient_data()
    {
        // Each row changes one field of the plain 600-byte reply and states the CURLcode and
        // delivered bytes expected. A reset gives a receive error, a full stall hits the 400 ms
        // timeout, and a stall mid-body still delivers the 300 bytes already sent.
        QTest::addColumn<FixtureReply>("reply");
        QTest::addColumn<int>("curlCode");
        QTest::addColumn<QByteArray>("body");
        const QByteArray text = QByteArray("line of quotes\n").repeated(40);
        FixtureReply r = withBody(text);
        QTest::newRow("plain") << r << int(CURLE_OK) << text;
        r.gzip = true;
        QTest::newRow("gzip") << r << int(CURLE_OK) << text;
        r.gzip = false;
        r.deflate = true;
        QTest::newRow("deflate") << r << int(CURLE_OK) << text;
        r.deflate = false;
        r.noContentLength = true;
        QTest::newRow("no length") << r << int(CURLE_OK) << text;
        // Rebuilt from scratch so the noContentLength flag from the previous row does not reach
        // the failure rows.
        r = withBody(text);
        r.reset = true;
        QTest::newRow("reset") << r << int(CURLE_RECV_ERROR) << QByteArray();
        r.reset = false;
        r.stall = true;
        QTest::newRow("stall") << r << int(CURLE_OPERATION_TIMEDOUT) << QByteArray();
        r.stall = false;
        r.stallAfterHeaders = true;
        QTest::newRow("stall in body") << r << int(CURLE_OPERATION_TIMEDOUT) << text.left(text.size() / 2);
    }
    void curlClient()
    {
        QFETCH(FixtureReply, reply);
        QFETCH(int, curlCode);
        QFETCH(QByteArray, body);
        server->route("/data", reply);
        QByteArray received;
        CURL *curl = curl_easy_init();
        const QByteArray url = (server->baseUrl() + "/data?x=1").toUtf8();
        curl_easy_setopt(curl, CURLOPT_URL, url.constData());
        curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, ""); // every coding curl can decode
        // 400 ms bounds both stall rows; when it passes, curl gives up with
        // CURLE_OPERATION_TIMEDOUT.
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 400L);
        // Keeps a proxy set in the environment from catching the request to the local server.
        curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendToByteArray);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &received);
        const CURLcode code = curl_easy_perform(curl);
        curl_easy_cleanup(curl);
        QCOMPARE(int(code), curlCode);
        QCOMPARE(received, body);
        // The target is recorded as sent, query included, along with curl's Accept-Encoding line,
        // whatever codings this curl build offers.
        QCOMPARE(server->requests().value(0).target, QByteArray("/data?x=1"));
        QVERIFY(!server->requests().value(0).header("Accept-Encoding").isEmpty());
    }
};

// Runs the slots without a GUI application. The moc include supplies the Q_OBJECT code for a class
// defined in a .cpp file.
QTEST_GUILESS_MAIN(TestFixtureServer)
#include "test_fixture_server.moc"
