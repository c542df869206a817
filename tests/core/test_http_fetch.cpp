/*
 * Tests HttpGetText and DownloadFile against a local FixtureServer that records each request. The
 * cases cover the request line and headers sent, the decoding of compressed and GBK bodies, empty
 * results on failure, a size cap, cookies shared across threads and stored in a file, proxies from
 * the environment, allowed schemes, certificate checks against an openssl server, and stall
 * time-outs. initTestCase installs the default config and the cookie file once for the whole run,
 * and init only clears the server's request log.
 */
#include "config.h"
#include "fixture_server.h"
#include "http_fetch.h"
#include "text_codec.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <thread>

Q_DECLARE_METATYPE(FixtureReply)

class TestHttpFetch : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void requestProperties();
    void extraHeaderReplacesSameName_data();
    void extraHeaderReplacesSameName();
    void bodies_data();
    void bodies();
    void failureAfterSuccessIsEmpty();
    void bodyOver32MiBFails();
    void cookiesSharedAcrossThreads();
    void proxyFromEnvironment();
    void onlyWebSchemes();
    void certificateIsVerified();
    void downloadFile();
    void stalledFetchTimesOut_data();
    void stalledFetchTimesOut();

private:
    FixtureServer m_server;
    // Holds the cookie jar, downloads and certificate files for the whole run.
    QTemporaryDir m_dir;
    QString url(const char *path) const { return m_server.baseUrl() + QLatin1String(path); }
};

void TestHttpFetch::initTestCase()
{
    for (const char *name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        qunsetenv(name);
    QVERIFY(m_dir.isValid());
    TarselConfig::install(TarselConfig());
    // Set before any fetch, so every cookie from this run lands in the temporary folder that
    // cookiesSharedAcrossThreads reads back.
    UseCookieFile(m_dir.filePath("cookies.txt"));
    QVERIFY(m_server.start());
}

void TestHttpFetch::init()
{
    m_server.clearRequests();
}

void TestHttpFetch::requestProperties()
{
    m_server.route("/page?x=1", {.body = "ok"});
    QCOMPARE(HttpGetText(url("/page?x=1")), QString("ok"));
    const auto requests = m_server.requests();
    QCOMPARE(requests.size(), 1);
    const RecordedRequest &r = requests.first();
    QCOMPARE(r.method, QByteArray("GET"));
    QCOMPARE(r.target, QByteArray("/page?x=1"));
    // The fetch is expected to speak HTTP/1.0 and to send a fixed set of headers with each
    // request.
    QCOMPARE(r.version, QByteArray("HTTP/1.0"));
    QCOMPARE(r.header("User-Agent"), QByteArray(kTarselUserAgent));
    QCOMPARE(r.header("Accept-Encoding"), QByteArray("gzip,deflate"));
    QCOMPARE(r.header("Pragma"), QByteArray("no-cache"));
    QCOMPARE(r.header("Cache-Control"), QByteArray("no-cache"));
}

void TestHttpFetch::extraHeaderReplacesSameName_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("value");
    // With or without a blank after the colon, the caller's line replaces the built-in header of
    // that name rather than adding a second one.
    QTest::newRow("referer without blank") << "Referer:http://ddx.example/pool.asp" << QByteArray("Referer")
                                           << QByteArray("http://ddx.example/pool.asp");
    QTest::newRow("referer with blank") << "Referer: http://pool.example/Proxy.html" << QByteArray("Referer")
                                        << QByteArray("http://pool.example/Proxy.html");
    QTest::newRow("user agent") << "User-Agent: Other" << QByteArray("User-Agent") << QByteArray("Other");
    QTest::newRow("pragma") << "Pragma: x" << QByteArray("Pragma") << QByteArray("x");
}

void TestHttpFetch::extraHeaderReplacesSameName()
{
    QFETCH(QString, line);
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, value);
    m_server.route("/h", {.body = "h"});
    QCOMPARE(HttpGetText(url("/h"), line), QString("h"));
    const RecordedRequest r = m_server.requests().value(0);
    QCOMPARE(r.header(name), value);
    int count = 0;
    for (const QByteArray &h : r.headerLines)
        count += h.toLower().startsWith(QByteArray(name.toLower() + ':'));
    QCOMPARE(count, 1);
}

void TestHttpFetch::bodies_data()
{
    QTest::addColumn<FixtureReply>("reply");
    QTest::addColumn<QString>("expected");
    const QString chinese = QStringLiteral("<html>上证指数 3000点</html>");
    QTest::newRow("utf-8") << FixtureReply{.body = chinese.toUtf8()} << chinese;
    // GBK bytes, gzip-compressed GBK and deflate-compressed UTF-8 are all expected to decode to
    // the same text as plain UTF-8.
    QTest::newRow("gbk") << FixtureReply{.body = ToGbk(chinese)} << chinese;
    QTest::newRow("gzip gbk") << FixtureReply{.body = ToGbk(chinese), .gzip = true} << chinese;
    QTest::newRow("deflate") << FixtureReply{.body = chinese.toUtf8(), .deflate = true} << chinese;
    QTest::newRow("empty body") << FixtureReply{} << QString();
    // An HTTP error status does not empty the result: the 404 page comes back as text.
    QTest::newRow("404 page is text")
        << FixtureReply{.status = 404, .body = "<h1>Not Found</h1>"} << QString("<h1>Not Found</h1>");
    // Without Content-Length, the body is read until the server closes the connection.
    QTest::newRow("body ends at close")
        << FixtureReply{.body = "until close", .noContentLength = true} << QString("until close");
    // A reset gives empty text even though the route has a body.
    QTest::newRow("connection reset") << FixtureReply{.body = "never", .reset = true} << QString();
}

void TestHttpFetch::bodies()
{
    QFETCH(FixtureReply, reply);
    QFETCH(QString, expected);
    m_server.route("/body", reply);
    QCOMPARE(HttpGetText(url("/body")), expected);
}

void TestHttpFetch::failureAfterSuccessIsEmpty()
{
    m_server.route("/a", {.body = "first"});
    m_server.route("/b", {.reset = true});
    QCOMPARE(HttpGetText(url("/a")), QString("first"));
    // A failure right after a success returns empty text, not the earlier result.
    QCOMPARE(HttpGetText(url("/b")), QString());
    // Nothing listens on this port any more.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const quint16 closedPort = probe.serverPort();
    probe.close();
    QCOMPARE(HttpGetText(QString("http://127.0.0.1:%1/a").arg(closedPort)), QString());
}

void TestHttpFetch::bodyOver32MiBFails()
{
    // 32 MiB + 1 is 33,554,433 bytes, over the cap whether the length is declared or the body runs
    // until close; a 1 MiB body fits, and its ASCII letters give 1,048,576 characters.
    m_server.route("/big", {.body = QByteArray(32 * 1024 * 1024 + 1, 'x')});
    m_server.route("/bigchunked", {.body = QByteArray(32 * 1024 * 1024 + 1, 'x'), .noContentLength = true});
    m_server.route("/fits", {.body = QByteArray(1024 * 1024, 'y')});
    QCOMPARE(HttpGetText(url("/big")), QString());
    QCOMPARE(HttpGetText(url("/bigchunked")), QString());
    QCOMPARE(HttpGetText(url("/fits")).size(), 1024 * 1024);
}

void TestHttpFetch::cookiesSharedAcrossThreads()
{
    m_server.route("/login", {.body = "in", .headers = {{"Set-Cookie", "sid=abc123; Path=/"}}});
    m_server.route("/next", {.body = "next"});
    QCOMPARE(HttpGetText(url("/login")), QString("in"));
    QString other;
    // The second request comes from another thread yet carries the cookie set by the first, so the
    // jar is shared across threads.
    std::thread worker([&] { other = HttpGetText(url("/next")); });
    worker.join();
    QCOMPARE(other, QString("next"));
    QCOMPARE(m_server.requests().value(1).header("Cookie"), QByteArray("sid=abc123"));

    QFile jar(m_dir.filePath("cookies.txt"));
    QVERIFY(jar.open(QIODevice::ReadOnly));
    QVERIFY(jar.readAll().contains("abc123"));
    // The cookie file must have no read or write bits for group or others.
    QCOMPARE(jar.permissions() &
                 (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
             QFile::Permissions());
}

void TestHttpFetch::proxyFromEnvironment()
{
    m_server.route("/data/feed/money.api?11111", {.body = "via proxy"});
    // The fixture server acts as the proxy, and an empty no_proxy leaves no host exempt.
    qputenv("http_proxy", m_server.baseUrl().toUtf8());
    qputenv("no_proxy", "");
    // The .invalid host never resolves, so an answer can only come through the proxy.
    const QString text = HttpGetText("http://api.example.invalid/data/feed/money.api?11111");
    // The variables are removed before any check, because a failed QCOMPARE returns at once and
    // would leave them set.
    qunsetenv("http_proxy");
    qunsetenv("no_proxy");
    QCOMPARE(text, QString("via proxy"));
    // A proxied request carries the full address as its target.
    QCOMPARE(m_server.requests().value(0).target,
             QByteArray("http://api.example.invalid/data/feed/money.api?11111"));
}

void TestHttpFetch::onlyWebSchemes()
{
    QFile secret(m_dir.filePath("secret.txt"));
    QVERIFY(secret.open(QIODevice::WriteOnly));
    secret.write("secret");
    secret.close();
    // The file exists and has content, so an empty result shows the file scheme is refused rather
    // than that the read failed.
    QCOMPARE(HttpGetText("file://" + secret.fileName()), QString());
    QCOMPARE(HttpGetText("ftp://127.0.0.1/x"), QString());
}

// A self-signed certificate is refused; trusting it through the CA setting makes the same fetch work.
void TestHttpFetch::certificateIsVerified()
{
    const QString openssl = QStandardPaths::findExecutable("openssl");
    if (openssl.isEmpty())
        QSKIP("openssl is not installed");
    const QString cert = m_dir.filePath("cert.pem");
    const QString key = m_dir.filePath("key.pem");
    QCOMPARE(QProcess::execute(openssl, {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                                         "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                                         "-keyout", key, "-out", cert}),
             0);
    // Listening and then closing picks a free port for s_server.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    QProcess server;
    server.start(openssl, {"s_server", "-quiet", "-accept", QString::number(port), "-cert", cert, "-key", key,
                           "-www"});
    QVERIFY(server.waitForStarted());
    bool up = false;
    // Polls up to 100 times, roughly 100 ms per try, until s_server accepts a connection.
    for (int i = 0; i < 100 && !up; ++i) {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, port);
        up = s.waitForConnected(50);
        if (!up)
            QTest::qWait(50);
    }
    QVERIFY(up);
    const QString address = QString("https://127.0.0.1:%1/").arg(port);
    // Without a CA file the self-signed certificate is rejected and the fetch gives empty text.
    QCOMPARE(HttpGetText(address), QString());

    TarselConfig trusting;
    trusting.caFile = cert;
    TarselConfig::install(trusting);
    const QString page = HttpGetText(address);
    // The default config is restored and the server stopped before the check, so a failed check
    // leaves neither of them behind.
    TarselConfig::install(TarselConfig());
    server.kill();
    server.waitForFinished();
    QVERIFY2(!page.isEmpty(), "the trusted server answered nothing");
}

void TestHttpFetch::downloadFile()
{
    QByteArray binary;
    // Bytes 0 to 250 repeat 70,000 times in all, so the download must keep zero and high bytes
    // unchanged.
    for (int i = 0; i < 70000; ++i)
        binary.append(char(i % 251));
    m_server.route("/update.zip", {.body = binary});
    m_server.route("/broken.zip", {.body = binary, .stallAfterHeaders = false, .reset = true});
    const QString path = m_dir.filePath("update.zip");
    QVERIFY(DownloadFile(url("/update.zip"), path));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), binary);
    f.close();
    // A reset partway through the body and a target folder that does not exist both make
    // DownloadFile return false.
    QVERIFY(!DownloadFile(url("/broken.zip"), path));
    QVERIFY(!DownloadFile(url("/update.zip"), m_dir.filePath("no/such/folder/file.zip")));
}

void TestHttpFetch::stalledFetchTimesOut_data()
{
    QTest::addColumn<bool>("download");
    QTest::addColumn<FixtureReply>("reply");
    const FixtureReply silent{.stall = true};
    // One reply sends nothing at all; the other sends headers and then stops partway through a
    // 4096-byte body.
    const FixtureReply halfBody{.body = QByteArray(4096, 'x'), .stallAfterHeaders = true};
    QTest::newRow("text, no answer") << false << silent;
    QTest::newRow("text, silent after half the body") << false << halfBody;
    QTest::newRow("download, no answer") << true << silent;
    QTest::newRow("download, silent after half the body") << true << halfBody;
}

// A server that goes silent ends the fetch after the stall time-out instead of holding the worker.
void TestHttpFetch::stalledFetchTimesOut()
{
    QFETCH(bool, download);
    QFETCH(FixtureReply, reply);
    m_server.route("/silent", reply);
    // The scope guard restores the time-outs even when a check below returns early.
    SetFetchTimeouts(15000, 1);
    const auto restore = qScopeGuard([] { SetFetchTimeouts(15000, 15); });
    QElapsedTimer t;
    t.start();
    if (download)
        QVERIFY(!DownloadFile(url("/silent"), m_dir.filePath("silent.bin")));
    else
        QCOMPARE(HttpGetText(url("/silent")), QString());
    // One second without a byte; the bound leaves room for a loaded machine.
    QVERIFY2(t.elapsed() >= 900 && t.elapsed() < 10000, qPrintable(QString::number(t.elapsed())));
}

// Runs without a GUI application; the .moc include builds the meta-object code for the class
// declared in this file.
QTEST_GUILESS_MAIN(TestHttpFetch)
#include "test_http_fetch.moc"
