/*
 * Runs the tarsel-sign tool as a separate process, found at TARSEL_SIGN_BIN, and checks its
 * results against the program's own update code. The key it makes must pass IsUsablePublicKey, its
 * signatures must pass VerifySignature and VerifyFileSignature, and a site it publishes must be
 * accepted by PrepareWebUpdate when served from the FixtureServer. initTestCase creates the one
 * key that every later test signs with, so it must run first. The tests share the temporary folder
 * and the server, and each serves its own site folder. Entries and build numbers the tool refuses
 * leave no Update.xml behind.
 */
#include "fixture_server.h"
#include "update_signature.h"
#include "update_test_support.h"
#include "web_update.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

// The result of one run; exitCode stays -1 when the tool does not finish in time or does not exit
// normally.
struct ToolRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

ToolRun runTool(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(TARSEL_SIGN_BIN), args);
    ToolRun r;
    // Waits up to 10 seconds; on a timeout the unfilled result is returned, with exitCode still
    // -1.
    if (!p.waitForFinished(10000))
        return r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

} // namespace

// A release published with tarsel-sign is installed by the program; what it refuses, the program
// would refuse too.
class TestTarselSign : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void keygenWritesOwnerOnlyKeyOnce();
    void signedFileVerifies();
    void publishedReleaseIsPrepared();
    void singleFileReleaseStillReadsAsList();
    void refusesUnsafeEntries_data();
    void refusesUnsafeEntries();
    void buildIsAWholeNumber_data();
    void buildIsAWholeNumber();

private:
    QTemporaryDir m_dir;
    QString m_key;
    QByteArray m_publicKey;
    FixtureServer m_server;
};

void TestTarselSign::initTestCase()
{
    // The proxy variables are cleared so that no proxy named in the environment is used for the
    // local fixture server.
    for (const char *name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        qunsetenv(name);
    QVERIFY(m_dir.isValid());
    QVERIFY(m_server.start());
    m_key = m_dir.filePath("update.key");
    const ToolRun r = runTool({"keygen", m_key});
    QCOMPARE(r.exitCode, 0);
    // keygen prints the public key on standard output.
    m_publicKey = r.out.trimmed();
    QVERIFY(IsUsablePublicKey(m_publicKey));
}

void TestTarselSign::keygenWritesOwnerOnlyKeyOnce()
{
    // With the current user's bits masked out, exactly owner read and write must remain: no
    // execute bit and no group or other access.
    QCOMPARE(QFile::permissions(m_key) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray before = readFile(m_key);
    // A second keygen on the same path fails and leaves the file byte for byte as it was.
    QVERIFY(runTool({"keygen", m_key}).exitCode != 0); // never replaces a key
    QCOMPARE(readFile(m_key), before);
    const ToolRun pub = runTool({"public-key", m_key});
    QCOMPARE(pub.exitCode, 0);
    QCOMPARE(pub.out.trimmed(), m_publicKey);
}

void TestTarselSign::signedFileVerifies()
{
    const QString file = m_dir.filePath("some.bin");
    QVERIFY(writeFile(file, "payload"));
    const ToolRun r = runTool({"sign", m_key, file});
    QCOMPARE(r.exitCode, 0);
    // sign prints the base64 signature of the file.
    QVERIFY(VerifyFileSignature(file, QString::fromLatin1(r.out.trimmed()), m_publicKey));
    // A missing key file makes sign fail.
    QVERIFY(runTool({"sign", m_dir.filePath("no-such.key"), file}).exitCode != 0);
}

void TestTarselSign::publishedReleaseIsPrepared()
{
    const QString site = m_dir.filePath("site-a");
    QVERIFY(writeFile(site + "/tarsel", "new program"));
    QVERIFY(writeFile(site + "/pkg/docs.zip", makeZip({{"notes.txt", "new notes"}})));
    // The arguments are the key, the site folder, the build number and the entries;
    // "pkg/docs.zip:notes.txt:doc" installs the member notes.txt of that zip into the doc folder.
    // The tool prints the manifest path and the signature path, one per line.
    const ToolRun r = runTool({"manifest", m_key, site, "8", "tarsel", "pkg/docs.zip:notes.txt:doc"});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(QString::fromUtf8(r.out.trimmed()), site + "/Update.xml\n" + site + "/Update.xml.sig");
    QVERIFY(VerifySignature(readFile(site + "/Update.xml"),
                            QString::fromLatin1(readFile(site + "/Update.xml.sig")), m_publicKey));

    m_server.serveDirectory(site);
    const QString program = m_dir.filePath("program-a");
    QVERIFY(writeFile(program + "/tarsel", "old program"));
    const WebUpdateResult result =
        PrepareWebUpdate({program, program + "/tarsel", m_server.baseUrl() + "/", m_publicKey, 0});
    QCOMPARE(result.outcome, WebUpdateOutcome::ScriptWritten);
    // Downloads land in the Updates folder, and only the named member of the zip is unpacked there
    // under its bare name.
    QCOMPARE(readFile(program + "/Updates/tarsel"), QByteArray("new program"));
    QCOMPARE(readFile(program + "/Updates/notes.txt"), QByteArray("new notes"));
    const QString script = QString::fromUtf8(readFile(result.scriptPath));
    // The script installs notes.txt into the destination folder named in the entry, with the path
    // in single quotes.
    QVERIFY(script.contains("'" + program + "/doc/notes.txt'"));
}

void TestTarselSign::singleFileReleaseStillReadsAsList()
{
    const QString site = m_dir.filePath("site-b");
    QVERIFY(writeFile(site + "/tarsel", "new program"));
    // With only one entry, the tool still writes a manifest that PrepareWebUpdate reads as a list
    // of files.
    QCOMPARE(runTool({"manifest", m_key, site, "9", "tarsel"}).exitCode, 0);
    m_server.serveDirectory(site);
    const QString program = m_dir.filePath("program-b");
    QVERIFY(writeFile(program + "/tarsel", "old program"));
    const WebUpdateResult result =
        PrepareWebUpdate({program, program + "/tarsel", m_server.baseUrl() + "/", m_publicKey, 0});
    QCOMPARE(result.outcome, WebUpdateOutcome::ScriptWritten);
}

void TestTarselSign::refusesUnsafeEntries_data()
{
    QTest::addColumn<QString>("entry");
    // A destination that leaves the program folder is refused.
    QTest::newRow("destination ../x") << "tarsel:tarsel:../x";
    QTest::newRow("absolute destination") << "tarsel:tarsel:/usr/bin";
    // A quote is refused in a name that ends up in the install script.
    QTest::newRow("quote in new name") << "tarsel:tar'sel";
    QTest::newRow("name leaves the site folder") << "../update.key";
    // An entry naming a file that is not in the site folder is refused.
    QTest::newRow("missing file") << "missing";
    // An entry may have at most three colon-separated parts.
    QTest::newRow("too many parts") << "a:b:c:d";
}

void TestTarselSign::refusesUnsafeEntries()
{
    QFETCH(QString, entry);
    const QString site = m_dir.filePath("site-c");
    QVERIFY(writeFile(site + "/tarsel", "new program"));
    const ToolRun r = runTool({"manifest", m_key, site, "8", "tarsel", entry});
    QVERIFY(r.exitCode != 0);
    QVERIFY(!r.err.isEmpty());
    // Refusal happens before anything is written, so no manifest is left behind.
    QVERIFY(!QFileInfo::exists(site + "/Update.xml"));
}

void TestTarselSign::buildIsAWholeNumber_data()
{
    QTest::addColumn<QString>("build");
    QTest::addColumn<int>("exitCode"); // 0: written
    QTest::addColumn<bool>("warns");
    QTest::newRow("8") << "8" << 0 << false;
    QTest::newRow("12") << "12" << 0 << false;
    // A build equal to or older than the program's own (7) is still written, but the tool warns
    // about it on standard error.
    QTest::newRow("own build, written with a warning") << "7" << 0 << true;
    QTest::newRow("older, written with a warning") << "6" << 0 << true;
    QTest::newRow("decimal") << "8.1" << 1 << false;
    QTest::newRow("letters") << "v8" << 1 << false;
    QTest::newRow("negative") << "-8" << 1 << false;
    QTest::newRow("blank") << " " << 1 << false;
}

void TestTarselSign::buildIsAWholeNumber()
{
    QFETCH(QString, build);
    QFETCH(int, exitCode);
    QFETCH(bool, warns);
    const QString site = m_dir.filePath("site-d");
    // site-d is reused by every row, so it is cleared first; otherwise a manifest left by an
    // earlier row would pass the exists checks.
    QDir(site).removeRecursively();
    QVERIFY(writeFile(site + "/tarsel", "new program"));
    // Two entries are given, the second installing the same file under the name "again".
    const ToolRun r = runTool({"manifest", m_key, site, build, "tarsel", "tarsel:again"});
    QCOMPARE(r.exitCode, exitCode);
    QCOMPARE(r.err.contains("warning"), warns);
    QCOMPARE(QFileInfo::exists(site + "/Update.xml"), exitCode == 0);
    QCOMPARE(QFileInfo::exists(site + "/Update.xml.sig"), exitCode == 0);
}

QTEST_GUILESS_MAIN(TestTarselSign)
#include "test_tarsel_sign.moc"
