#include "fixture_server.h"
#include "update_script.h"
#include "update_signature.h"
#include "update_test_support.h"
#include "web_update.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The install script run for real: an update prepared from the fixture site replaces the files of
// a stand-in program once the running "old program" has ended, starts the new one, and cleans up.
class TestUpdateInstall : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void scriptInstallsAndRestartsOnce();
    void failureKeepsOldFilesAndDownload_data();
    void failureKeepsOldFilesAndDownload();

private:
    FixtureServer m_server;
    UpdateKeyPair m_keys;
    QTemporaryDir m_root;
};

void TestUpdateInstall::initTestCase()
{
    for (const char *name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        qunsetenv(name);
    QVERIFY(m_root.isValid());
    QVERIFY(m_server.start());
    m_keys = MakeUpdateKeyPair();
}

void TestUpdateInstall::scriptInstallsAndRestartsOnce()
{
    // A folder name that would run commands if any path in the script were unquoted.
    const QString folder = m_root.filePath("it's my $(touch pwned) `touch pwned` app");
    const QString program = folder + "/tarsel";
    const QString log = folder + "/starts.log";
    QVERIFY(writeFile(program, "#!/bin/sh\necho old >> starts.log\n"));
    QVERIFY(QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner));
    QVERIFY(writeFile(folder + "/doc/notes.txt", "old notes"));

    // The new program records each start in the log of its current folder.
    const QByteArray newProgram = "#!/bin/sh\necho new >> starts.log\n";
    const QByteArray docs = makeZip({{"notes.txt", "new notes"}, {"extra/readme.txt", "readme"}});
    auto publish = [this](const QByteArray &path, const QByteArray &bytes) {
        m_server.route("/site/" + path, FixtureReply{.body = bytes});
        return QString::fromLatin1(SignUpdateBytes(bytes, m_keys.secretKeyBase64));
    };
    const QByteArray manifest =
        manifestText("8", {{"tarsel", "tarsel", "", publish("tarsel", newProgram)},
                           {"docs.zip", "notes.txt", "doc", publish("docs.zip", docs)}});
    m_server.route("/site/Update.xml", FixtureReply{.body = manifest});
    m_server.route("/site/Update.xml.sig",
                   FixtureReply{.body = SignUpdateBytes(manifest, m_keys.secretKeyBase64)});

    // The running old program: it ends a moment after the script has started waiting for it.
    QProcess old;
    old.setWorkingDirectory(folder);
    old.start("/bin/sh", {"-c", "sleep 1; echo old-ended >> starts.log"});
    QVERIFY(old.waitForStarted(5000));

    const WebUpdateInputs inputs{folder, program, m_server.baseUrl() + "/site/", m_keys.publicKeyBase64,
                                 old.processId()};
    const WebUpdateResult r = PrepareWebUpdate(inputs);
    QCOMPARE(r.outcome, WebUpdateOutcome::ScriptWritten);
    QCOMPARE(r.scriptPath, folder + "/tarsel.sh");
    QVERIFY(StartUpdateScript(r.scriptPath, folder));

    const QString downloads = folder + "/Updates";
    // The event loop runs meanwhile, so the old program is reaped as soon as it ends.
    QTRY_VERIFY_WITH_TIMEOUT(readFile(log).contains("new") && !QFileInfo::exists(downloads) &&
                                 !QFileInfo::exists(r.scriptPath),
                             15000);
    QCOMPARE(readFile(log), QByteArray("old-ended\nnew\n")); // after the old one ended, started once
    QCOMPARE(readFile(program), newProgram);
    QVERIFY(QFileInfo(program).isExecutable());
    QCOMPARE(readFile(folder + "/doc/notes.txt"), QByteArray("new notes"));
    QVERIFY(!QFileInfo::exists(folder + "/doc/extra")); // only the named member is installed
    QTest::qWait(300);
    QCOMPARE(readFile(log), QByteArray("old-ended\nnew\n"));
    QVERIFY(!QFileInfo::exists(m_root.filePath("pwned")));
    QVERIFY(!QFileInfo::exists(folder + "/pwned"));
}

void TestUpdateInstall::failureKeepsOldFilesAndDownload_data()
{
    QTest::addColumn<QString>("inTheWay");  // a folder made where this file goes
    QTest::addColumn<QString>("notLoaded"); // this download removed before the script runs
    QTest::newRow("a folder where the second file goes") << "b"
                                                         << "";
    QTest::newRow("a download gone") << ""
                                     << "b";
    QTest::newRow("the first download gone") << ""
                                             << "a";
}

void TestUpdateInstall::failureKeepsOldFilesAndDownload()
{
    // Whichever file fails, every installed file is the old one again, the download stays for the
    // next try, nothing is left beside the targets, and the old program starts once.
    QFETCH(QString, inTheWay);
    QFETCH(QString, notLoaded);
    const QString folder = m_root.filePath(QString("fail-%1-%2").arg(inTheWay, notLoaded));
    QVERIFY(writeFile(folder + "/Updates/a", "new a"));
    QVERIFY(writeFile(folder + "/Updates/b", "new b"));
    QVERIFY(writeFile(folder + "/Updates/c", "new c"));
    QVERIFY(writeFile(folder + "/a", "old a"));
    QVERIFY(writeFile(folder + "/b", "old b"));
    if (!inTheWay.isEmpty()) {
        QVERIFY(QFile::remove(folder + "/" + inTheWay));
        QVERIFY(writeFile(folder + "/" + inTheWay + "/in-the-way", "x"));
    }
    if (!notLoaded.isEmpty())
        QVERIFY(QFile::remove(folder + "/Updates/" + notLoaded));
    QVERIFY(writeFile(folder + "/tarsel", "#!/bin/sh\necho started >> starts.log\n"));
    QVERIFY(QFile::setPermissions(folder + "/tarsel",
                                  QFile::permissions(folder + "/tarsel") | QFileDevice::ExeOwner));

    QList<UpdateFileCopy> files;
    for (const char *name : {"a", "b", "c"}) // c is new: it must not stay behind either
        files << UpdateFileCopy{folder + "/Updates/" + name, folder + "/" + name};
    const QString script = folder + "/tarsel.sh";
    QVERIFY(WriteUpdateScript(
        script, CompleteUpdateScript(files, folder + "/tarsel", 0, folder + "/Updates", script)));
    QVERIFY(StartUpdateScript(script, folder));
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(script), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(readFile(folder + "/starts.log"), QByteArray("started\n"), 5000);

    QCOMPARE(readFile(folder + "/a"), QByteArray("old a"));
    if (inTheWay.isEmpty())
        QCOMPARE(readFile(folder + "/b"), QByteArray("old b"));
    else
        QVERIFY(QFileInfo::exists(folder + "/b/in-the-way"));
    QVERIFY(!QFileInfo::exists(folder + "/c"));
    QCOMPARE(readFile(folder + "/Updates/c"), QByteArray("new c"));
    QStringList left = QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    left.sort();
    QCOMPARE(left, (QStringList{"Updates", "a", "b", "starts.log", "tarsel"}));
}

QTEST_GUILESS_MAIN(TestUpdateInstall)
#include "test_update_install.moc"
