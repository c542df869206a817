/*
 * Runs the whole web update against a fixture HTTP server that stands in for the site. Each test
 * serves a manifest and its signature, made with a key pair created once per test case. It then
 * checks the outcome, which URLs were requested, what landed in the Updates download folder and
 * the install script, and that the installed files kept their old contents. init gives every test
 * a new site path and a new program folder, both numbered by m_run, so routes and files left by
 * earlier tests cannot answer for later ones. The last two tests drive TWebUpdateThread through
 * StartOneShot with injected starter and close callbacks instead of calling PrepareWebUpdate
 * directly.
 */
#include "fixture_server.h"
#include "update_signature.h"
#include "update_test_support.h"
#include "web_update.h"
#include "web_update_thread.h"

#include <unistd.h>

#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <optional>

// The whole update run against the fixture server as the public site, in a fresh program folder
// per test with an installed "tarsel" and "doc/notes.txt".
class TestWebUpdate : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void ownBuildCreatesNothing();
    void unusableKeyFetchesNothing_data();
    void unusableKeyFetchesNothing();
    void installedCopyFetchesNothing();
    void readOnlyFolderFetchesNothing();
    void otherShapesDoNothing_data();
    void otherShapesDoNothing();
    void manifestMustBeSigned_data();
    void manifestMustBeSigned();
    void onlyGreaterWholeBuildsInstall_data();
    void onlyGreaterWholeBuildsInstall();
    void blankEntriesSkipped();
    void failureOnSecondFileCancels();
    void signedZipInstalledUnderNewName();
    void refusedEntryInstallsNothing_data();
    void refusedEntryInstallsNothing();
    void leftoversOfEarlierAttemptAreNotInstalled();
    void workerStartsScriptThenClosesWindow();
    void workerRunsOnWhenScriptCannotStart();

private:
    // Server base URL plus this run's path; with m_run at 3 the files live under ".../site3/".
    QString site() const { return m_server.baseUrl() + m_sitePath; }
    // An empty rel gives the folder itself; otherwise exactly one slash joins the two, so
    // program("doc/notes.txt") is the installed notes file.
    QString program(const QString &rel = QString()) const
    {
        return rel.isEmpty() ? m_program : m_program + '/' + rel;
    }
    // The Updates folder inside the program folder, where downloads land before the script copies
    // them over the originals.
    QString downloads(const QString &rel = QString()) const
    {
        return rel.isEmpty() ? program("Updates") : program("Updates/" + rel);
    }
    // The tests expect the install script beside the program, under this fixed name.
    QString script() const { return program("tarsel.sh"); }
    // Serves bytes under name on the site; returns their signature by our key.
    QString publish(const QString &name, const QByteArray &bytes)
    {
        // The signature covers exactly these bytes, so routing different bytes to the same path
        // afterwards leaves a signature that no longer matches what is served.
        m_server.route((m_sitePath + name).toUtf8(), FixtureReply{.body = bytes});
        return QString::fromLatin1(SignUpdateBytes(bytes, m_keys.secretKeyBase64));
    }
    // Serves the manifest and, unless told otherwise, its signature by our key.
    void serveManifest(const QByteArray &xml, const std::optional<QByteArray> &signature = std::nullopt)
    {
        // Only std::nullopt falls back to a good signature; passing an empty QByteArray serves an
        // empty signature body.
        m_server.route((m_sitePath + "Update.xml").toUtf8(), FixtureReply{.body = xml});
        m_server.route(
            (m_sitePath + "Update.xml.sig").toUtf8(),
            FixtureReply{.body = signature.value_or(SignUpdateBytes(xml, m_keys.secretKeyBase64))});
    }
    // Only the manifest and its signature were asked for.
    bool onlyManifestFetched() const
    {
        // Requests carry a query after the manifest names, hence the prefix match ending in "?".
        // Any other target, such as a file download, makes this false, and an empty request log
        // gives true.
        for (const QString &t : targets()) {
            if (!t.startsWith(m_sitePath + "Update.xml?") && !t.startsWith(m_sitePath + "Update.xml.sig?"))
                return false;
        }
        return true;
    }
    WebUpdateInputs inputs() const
    {
        // Tests that need a different key, folder or path copy this and change one field.
        return WebUpdateInputs{m_program, program("tarsel"), site(), m_keys.publicKeyBase64, 0};
    }
    QStringList targets() const
    {
        QStringList t;
        // Kept in request order; ownBuildCreatesNothing and blankEntriesSkipped depend on that
        // order.
        for (const RecordedRequest &r : m_server.requests())
            t << QString::fromUtf8(r.target);
        return t;
    }
    bool originalsUntouched() const
    {
        // Exactly the contents init wrote, so any install before the script runs shows up here.
        return readFile(program("tarsel")) == "old program" &&
               readFile(program("doc/notes.txt")) == "old notes";
    }

    // One server for the whole case; the per-run site path keeps each test's routes apart.
    FixtureServer m_server;
    UpdateKeyPair m_keys;
    // QTemporaryDir removes everything under it when the test object is destroyed.
    QTemporaryDir m_root;
    QString m_program;
    QString m_sitePath;
    // Bumped in init, so it starts at 1 for the first test.
    int m_run = 0;
};

void TestWebUpdate::initTestCase()
{
    // Requests must go straight to the local fixture server, not through a proxy named in the
    // environment.
    for (const char *name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        qunsetenv(name);
    QVERIFY(m_root.isValid());
    QVERIFY(m_server.start());
    // A single key pair serves every test; tests that need a foreign signature make a second pair
    // on the spot.
    m_keys = MakeUpdateKeyPair();
}

void TestWebUpdate::init()
{
    ++m_run;
    // For the first test this gives "/site1/" and "run1/program" under the temporary root.
    m_sitePath = QString("/site%1/").arg(m_run);
    m_program = m_root.filePath(QString("run%1/program").arg(m_run));
    QVERIFY(writeFile(program("tarsel"), "old program"));
    // The installed program is made executable; blankEntriesSkipped checks that its downloaded
    // replacement keeps this bit.
    QFile::setPermissions(program("tarsel"), QFile::permissions(program("tarsel")) | QFileDevice::ExeOwner);
    QVERIFY(writeFile(program("doc/notes.txt"), "old notes"));
    // Without this, targets() would also list requests from earlier tests.
    m_server.clearRequests();
}

void TestWebUpdate::ownBuildCreatesNothing()
{
    // Build "7" is the program's own build, as the "own build" row of
    // onlyGreaterWholeBuildsInstall shows, so the run stops after reading the manifest even though
    // both files are published.
    serveManifest(manifestText("7", {{"a", "a", "", publish("a", "A")}, {"b", "b", "", publish("b", "B")}}));
    QCOMPARE(PrepareWebUpdate(inputs()).outcome, WebUpdateOutcome::NoUpdate);
    const QStringList t = targets();
    // Exactly the manifest and its signature were fetched, none of the published files.
    QCOMPARE(t.size(), 2);
    // The manifest URL must end in a query of one to four digits; the number is captured so the
    // signature request can be compared against it.
    const QRegularExpressionMatch m =
        QRegularExpression("^" + QRegularExpression::escape(m_sitePath) + "Update\\.xml\\?(\\d{1,4})$")
            .match(t.first());
    QVERIFY2(m.hasMatch(), qPrintable(t.first()));
    // The signature with the same number, so that no cache answers for it either.
    QCOMPARE(t.at(1), m_sitePath + "Update.xml.sig?" + m.captured(1));
    // No download folder, no script and unchanged originals: a run with no update leaves no trace.
    QVERIFY(!QFileInfo::exists(downloads()));
    QVERIFY(!QFileInfo::exists(script()));
    QVERIFY(originalsUntouched());
}

void TestWebUpdate::unusableKeyFetchesNothing_data()
{
    QTest::addColumn<QByteArray>("key");
    // Three unusable keys: empty, not base64, and base64 of the wrong length.
    QTest::newRow("no key") << QByteArray();
    QTest::newRow("not base64") << QByteArray("not a key!");
    QTest::newRow("wrong length") << QByteArray("AAAA");
}

void TestWebUpdate::unusableKeyFetchesNothing()
{
    QFETCH(QByteArray, key);
    serveManifest(manifestText("8", {{"a", "a", "", publish("a", "A")}, {"b", "b", "", publish("b", "B")}}));
    WebUpdateInputs in = inputs();
    in.publicKey = key;
    // The key is rejected before any network traffic, so the request log stays empty.
    QCOMPARE(PrepareWebUpdate(in).outcome, WebUpdateOutcome::NoUpdate);
    QVERIFY(m_server.requests().isEmpty());
    QVERIFY(!QFileInfo::exists(downloads()));
}

void TestWebUpdate::installedCopyFetchesNothing()
{
    serveManifest(manifestText("8", {{"a", "a", "", publish("a", "A")}}));
    // bin/tarsel beside share/tarsel: a package or cmake --install put it there.
    const QString prefix = m_root.filePath(QString("run%1/prefix").arg(m_run));
    // A bin folder with share/tarsel beside it marks an installed copy, which the update leaves
    // alone.
    QVERIFY(QDir().mkpath(prefix + "/bin") && QDir().mkpath(prefix + "/share/tarsel"));
    WebUpdateInputs in = inputs();
    in.programFolder = prefix + "/bin";
    in.programPath = prefix + "/bin/tarsel";
    QCOMPARE(PrepareWebUpdate(in).outcome, WebUpdateOutcome::NoUpdate);
    QVERIFY(m_server.requests().isEmpty());
    QVERIFY(!QFileInfo::exists(prefix + "/bin/Updates"));

    // The same folder without share/tarsel is a portable copy and asks the site.
    QVERIFY(QDir(prefix + "/share/tarsel").removeRecursively());
    // Only the request matters here, not the outcome.
    PrepareWebUpdate(in);
    QVERIFY(!m_server.requests().isEmpty());
}

void TestWebUpdate::readOnlyFolderFetchesNothing()
{
    // Root ignores permission bits, so the folder would not really be read-only.
    if (::geteuid() == 0)
        QSKIP("root writes into any folder");
    serveManifest(manifestText("8", {{"a", "a", "", publish("a", "A")}}));
    const QFile::Permissions before = QFile::permissions(m_program);
    // Write permission is taken from the program folder, leaving only read and enter.
    QVERIFY(QFile::setPermissions(m_program, QFile::ReadOwner | QFile::ExeOwner));
    const WebUpdateOutcome outcome = PrepareWebUpdate(inputs()).outcome;
    // Restored before any check, because a failing QCOMPARE returns at once and would otherwise
    // skip the restore.
    QFile::setPermissions(m_program, before);
    QCOMPARE(outcome, WebUpdateOutcome::NoUpdate);
    QVERIFY(m_server.requests().isEmpty());
}

void TestWebUpdate::otherShapesDoNothing_data()
{
    QTest::addColumn<QByteArray>("manifest");
    // A single File element is not taken as a list; other tests append an empty {} entry to get
    // two.
    QTest::newRow("one File element is no list") << manifestText("8", {{"a", "a", "", "sig"}});
    QTest::newRow("no Details") << QByteArray(
        "<U><Instructions><File><Name>a</Name></File><File/></Instructions></U>");
    QTest::newRow("not xml") << QByteArray("BuildVersion=8");
    QTest::newRow("empty reply") << QByteArray();
    // "-" is a marker for serving no manifest at all; the server then answers the unrouted path as
    // the row name says.
    QTest::newRow("no manifest on the site (404 page)") << QByteArray("-");
}

void TestWebUpdate::otherShapesDoNothing()
{
    QFETCH(QByteArray, manifest);
    // The file is reachable, so a wrongful download would succeed and be caught by
    // onlyManifestFetched.
    publish("a", "A");
    if (manifest != "-")
        serveManifest(manifest);
    QCOMPARE(PrepareWebUpdate(inputs()).outcome, WebUpdateOutcome::NoUpdate);
    QVERIFY(onlyManifestFetched());
    QVERIFY(!QFileInfo::exists(downloads()));
    QVERIFY(!QFileInfo::exists(script()));
}

void TestWebUpdate::manifestMustBeSigned_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("no signature on the site") << "missing";
    QTest::newRow("empty signature") << "empty";
    QTest::newRow("signed by another key") << "other key";
    QTest::newRow("signature of another manifest") << "other manifest";
    QTest::newRow("file moved to another folder after signing") << "moved";
    QTest::newRow("signature not base64") << "garbage";
    QTest::newRow("signature of the text with a line break added") << "reformatted";
}

// Every file is signed and served as it should be; only the manifest's own signature is wrong.
void TestWebUpdate::manifestMustBeSigned()
{
    QFETCH(QString, how);
    const QString sig = publish("tarsel", "new program");
    const QByteArray xml = manifestText("8", {{"tarsel", "tarsel", "", sig}, {}});
    // Differs from xml only in the destination "bin".
    const QByteArray moved = manifestText("8", {{"tarsel", "tarsel", "bin", sig}, {}});
    if (how == "missing") {
        m_server.route((m_sitePath + "Update.xml").toUtf8(), FixtureReply{.body = xml});
    } else if (how == "empty") {
        serveManifest(xml, QByteArray());
    } else if (how == "other key") {
        serveManifest(xml, SignUpdateBytes(xml, MakeUpdateKeyPair().secretKeyBase64));
    } else if (how == "other manifest") {
        serveManifest(xml, SignUpdateBytes(manifestText("9", {}), m_keys.secretKeyBase64));
    } else if (how == "moved") {
        // The served manifest is the moved one, but its signature is of the original text, so the
        // destination is covered by the signature.
        serveManifest(moved, SignUpdateBytes(xml, m_keys.secretKeyBase64));
    } else if (how == "garbage") {
        serveManifest(xml, "%%%%");
    } else if (how == "reformatted") {
        // A trailing line break added after signing must fail: the signature covers the exact
        // bytes, not the meaning.
        serveManifest(xml + "\n", SignUpdateBytes(xml, m_keys.secretKeyBase64));
    }
    QCOMPARE(PrepareWebUpdate(inputs()).outcome, WebUpdateOutcome::NoUpdate);
    QVERIFY(onlyManifestFetched());
    QVERIFY(!QFileInfo::exists(downloads()));
    QVERIFY(!QFileInfo::exists(script()));
    QVERIFY(originalsUntouched());
}

void TestWebUpdate::onlyGreaterWholeBuildsInstall_data()
{
    QTest::addColumn<QString>("build");
    QTest::addColumn<bool>("installs");
    QTest::newRow("older signed release") << "6" << false;
    QTest::newRow("own build") << "7" << false;
    // "8.0" is refused even though its value exceeds 7; only whole numbers count.
    QTest::newRow("not a whole number") << "8.0" << false;
    QTest::newRow("text") << "next" << false;
    QTest::newRow("greater") << "8" << true;
    QTest::newRow("much greater") << "120" << true;
}

void TestWebUpdate::onlyGreaterWholeBuildsInstall()
{
    QFETCH(QString, build);
    QFETCH(bool, installs);
    serveManifest(manifestText(build, {{"tarsel", "tarsel", "", publish("tarsel", "new program")}, {}}));
    QCOMPARE(PrepareWebUpdate(inputs()).outcome,
             installs ? WebUpdateOutcome::ScriptWritten : WebUpdateOutcome::NoUpdate);
    // Files are fetched exactly when the update installs.
    QCOMPARE(onlyManifestFetched(), !installs);
    QCOMPARE(QFileInfo::exists(script()), installs);
}

void TestWebUpdate::blankEntriesSkipped()
{
    // The first entry has a blank name, the third a blank new name, and the fourth is all empty.
    // All three are skipped, while the entries around them still install.
    serveManifest(manifestText("8", {{" ", "x1", "", publish("x1", "X")},
                                     {"tarsel", "tarsel", "", publish("tarsel", "new program")},
                                     {"x2", " \n ", "", publish("x2", "X")},
                                     {QString(), QString(), QString(), QString()},
                                     {"notes.txt", "notes.txt", "doc", publish("notes.txt", "new notes")}}));
    const WebUpdateResult r = PrepareWebUpdate(inputs());
    QCOMPARE(r.outcome, WebUpdateOutcome::ScriptWritten);
    QCOMPARE(r.scriptPath, script());
    const QStringList t = targets();
    // After the manifest and its signature, the files in order.
    QCOMPARE(t.mid(2), QStringList({m_sitePath + "tarsel", m_sitePath + "notes.txt"}));
    QCOMPARE(readFile(downloads("tarsel")), QByteArray("new program"));
    QCOMPARE(readFile(downloads("notes.txt")), QByteArray("new notes"));

    const QString text = QString::fromUtf8(readFile(script()));
    // Each new file is copied beside the file it replaces, under a temporary name.
    const qsizetype first =
        text.indexOf("cp -T -- '" + downloads("tarsel") + "' '" + program("tarsel") + ".tarsel-new'");
    const qsizetype second = text.indexOf("cp -T -- '" + downloads("notes.txt") + "' '" +
                                          program("doc/notes.txt") + ".tarsel-new'");
    QVERIFY2(first > 0 && second > first, qPrintable(text));
    // Skipped entries leave no trace in the script.
    QVERIFY(!text.contains("x1") && !text.contains("x2"));
    // Nothing is installed before the script runs.
    QVERIFY(originalsUntouched());
    // A plain download that replaces an executable stays executable.
    QVERIFY(QFileInfo(downloads("tarsel")).isExecutable());
}

void TestWebUpdate::failureOnSecondFileCancels()
{
    const QString sigA = publish("a.txt", "A");
    const QString sigB = publish("b.txt", "B");
    // Re-routed after publish signed "B", so the signature is valid but the connection is reset
    // while fetching this file.
    m_server.route((m_sitePath + "b.txt").toUtf8(), FixtureReply{.reset = true});
    serveManifest(manifestText("8", {{"a.txt", "a.txt", "", sigA},
                                     {"b.txt", "b.txt", "", sigB},
                                     {"c.txt", "c.txt", "", publish("c.txt", "C")}}));
    QCOMPARE(PrepareWebUpdate(inputs()).outcome, WebUpdateOutcome::Cancelled);
    // The first file, already downloaded and checked, is kept, but the loop stops before c.txt.
    QCOMPARE(readFile(downloads("a.txt")), QByteArray("A")); // downloaded, and stays
    QVERIFY(!targets().contains(m_sitePath + "c.txt"));      // the loop was left
    QVERIFY(!QFileInfo::exists(script()));
    QVERIFY(originalsUntouched());
}

void TestWebUpdate::signedZipInstalledUnderNewName()
{
    // The zip holds an executable member with mode 0755 and an extra member that no entry names.
    const QByteArray zip = makeZip({{"bin/tarsel-next", "#!/bin/sh\necho next\n", 0755}, {"other.txt", "o"}});
    serveManifest(
        manifestText("8", {{"pkg/release.zip", "bin/tarsel-next", "", publish("pkg/release.zip", zip)},
                           {"notes.txt", "notes.txt", "doc", publish("notes.txt", "new notes")}}));
    const WebUpdateResult r = PrepareWebUpdate(inputs());
    QCOMPARE(r.outcome, WebUpdateOutcome::ScriptWritten);
    QCOMPARE(readFile(downloads("bin/tarsel-next")), QByteArray("#!/bin/sh\necho next\n"));
    QVERIFY(QFileInfo(downloads("bin/tarsel-next")).isExecutable());
    QVERIFY(QFileInfo(downloads("pkg/release.zip")).isFile());
    // The bin folder inside the program folder is created now, so the script's copy has somewhere
    // to go.
    QVERIFY(QFileInfo(program("bin")).isDir()); // the folder to install into is ready
    const QString text = QString::fromUtf8(readFile(script()));
    QVERIFY2(text.contains("cp -T -- '" + downloads("bin/tarsel-next") + "' '" + program("bin/tarsel-next") +
                           ".tarsel-new'"),
             qPrintable(text));
}

void TestWebUpdate::refusedEntryInstallsNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("newName");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QByteArray>("signedBody");
    QTest::addColumn<QByteArray>("servedBody");
    QTest::addColumn<QString>("signature"); // "ours", "other key", or the text itself
    const QByteArray body = "new notes";
    // One member's path leads out of the extraction folder through "..".
    const QByteArray zipOut = makeZip({{"notes.txt", body}, {"../escaped.txt", "evil"}});
    const QString outside = m_root.filePath("outside");
    // The signature is for "new notes" but the server sends "new notez".
    QTest::newRow("tampered file") << "n.txt"
                                   << "n.txt"
                                   << "doc" << body << QByteArray("new notez") << "ours";
    QTest::newRow("wrong key") << "n.txt"
                               << "n.txt"
                               << "doc" << body << body << "other key";
    QTest::newRow("missing signature") << "n.txt"
                                       << "n.txt"
                                       << "doc" << body << body << QString();
    QTest::newRow("blank signature") << "n.txt"
                                     << "n.txt"
                                     << "doc" << body << body << "  ";
    QTest::newRow("signature not base64") << "n.txt"
                                          << "n.txt"
                                          << "doc" << body << body << "%%%%";
    // These rows try to place files outside the program folder, by destination, new name or name.
    QTest::newRow("destination ../x") << "n.txt"
                                      << "n.txt"
                                      << "../x" << body << body << "ours";
    QTest::newRow("destination absolute") << "n.txt"
                                          << "n.txt" << outside << body << body << "ours";
    QTest::newRow("new name with quote") << "n.txt"
                                         << "n'.txt"
                                         << "doc" << body << body << "ours";
    QTest::newRow("new name with double quote") << "n.txt"
                                                << "n\".txt"
                                                << "doc" << body << body << "ours";
    QTest::newRow("new name absolute") << "n.txt" << outside + "/n.txt"
                                       << "" << body << body << "ours";
    QTest::newRow("new name ../x") << "n.txt"
                                   << "../n.txt"
                                   << "" << body << body << "ours";
    QTest::newRow("name with quote") << "n'.txt"
                                     << "n.txt"
                                     << "doc" << body << body << "ours";
    QTest::newRow("name ../x") << "../n.txt"
                               << "n.txt"
                               << "doc" << body << body << "ours";
    QTest::newRow("name with line break") << "n.txt\nx"
                                          << "n.txt"
                                          << "doc" << body << body << "ours";
    // The download of n.txt never produces m.txt, so there is nothing verified to install under
    // that name.
    QTest::newRow("new name not downloaded") << "n.txt"
                                             << "m.txt"
                                             << "doc" << body << body << "ours";
    QTest::newRow("zip member escapes") << "n.zip"
                                        << "notes.txt"
                                        << "doc" << zipOut << zipOut << "ours";
    // The destination is the download folder itself, which must not receive installed files.
    QTest::newRow("new name is the download folder") << "n.txt"
                                                     << "n.txt"
                                                     << "Updates" << body << body << "ours";
    // Installing under this name would overwrite the update script.
    QTest::newRow("new name is the script") << "tarsel.sh"
                                            << "tarsel.sh"
                                            << "" << body << body << "ours";
}

void TestWebUpdate::refusedEntryInstallsNothing()
{
    QFETCH(QString, name);
    QFETCH(QString, newName);
    QFETCH(QString, destination);
    QFETCH(QByteArray, signedBody);
    QFETCH(QByteArray, servedBody);
    QFETCH(QString, signature);
    // "ours" and "other key" become real signatures of signedBody; any other text is put in the
    // manifest as it stands.
    if (signature == "ours")
        signature = QString::fromLatin1(SignUpdateBytes(signedBody, m_keys.secretKeyBase64));
    else if (signature == "other key")
        signature = QString::fromLatin1(SignUpdateBytes(signedBody, MakeUpdateKeyPair().secretKeyBase64));
    // Routed directly rather than through publish, so the served bytes can differ from the signed
    // ones.
    m_server.route((m_sitePath + name).toUtf8(), FixtureReply{.body = servedBody});
    // A good entry first: the refused one cancels the whole update all the same.
    serveManifest(manifestText("8", {{"tarsel", "tarsel", "", publish("tarsel", "new program")},
                                     {name, newName, destination, signature}}));
    QCOMPARE(PrepareWebUpdate(inputs()).outcome, WebUpdateOutcome::Cancelled);
    QVERIFY(!QFileInfo::exists(script()));
    QVERIFY(originalsUntouched());
    // Each of these is where one of the escaping rows would have written.
    QVERIFY(!QFileInfo::exists(m_root.filePath("outside")));
    QVERIFY(!QFileInfo::exists(QFileInfo(m_program).path() + "/x"));
    QVERIFY(!QFileInfo::exists(QFileInfo(m_program).path() + "/n.txt"));
    QVERIFY(!QFileInfo::exists(m_program + "/escaped.txt"));
    // A file that failed its check is not left where a later run could pick it up.
    if (servedBody != signedBody ||
        signature != QString::fromLatin1(SignUpdateBytes(signedBody, m_keys.secretKeyBase64)))
        QVERIFY(!QFileInfo::exists(downloads(name)));
}

void TestWebUpdate::leftoversOfEarlierAttemptAreNotInstalled()
{
    // An earlier attempt left a file that was never verified in the download folder.
    QVERIFY(writeFile(downloads("planted"), "unverified"));
    const QByteArray zip = makeZip({{"notes.txt", "new notes"}});
    // docs.zip holds only notes.txt, so "planted" is not produced by this download and must be
    // refused even though a file by that name exists.
    serveManifest(manifestText("8", {{"tarsel", "tarsel", "", publish("tarsel", "new program")},
                                     {"docs.zip", "planted", "", publish("docs.zip", zip)}}));
    QCOMPARE(PrepareWebUpdate(inputs()).outcome, WebUpdateOutcome::Cancelled);
    // The stale, unverified file is removed as well, not merely skipped.
    QVERIFY(!QFileInfo::exists(downloads("planted")));
    QVERIFY(!QFileInfo::exists(script()));
}

void TestWebUpdate::workerStartsScriptThenClosesWindow()
{
    serveManifest(manifestText("8", {{"tarsel", "tarsel", "", publish("tarsel", "new program")}, {}}));
    // The starter can run on the worker thread while close reads this flag, hence the atomic.
    std::atomic<bool> started{false};
    QString startedScript, startedFolder;
    bool closed = false;
    bool closedOnUiThread = false;
    auto starter = [&](const QString &path, const QString &folder) {
        startedScript = path;
        startedFolder = folder;
        started = true;
        return true;
    };
    auto close = [&] {
        // Records whether close ran on the application thread.
        closedOnUiThread = QThread::currentThread() == qApp->thread();
        // closed becomes true only if the script was started before the window closed, which
        // checks the order of the two calls.
        closed = started.load();
    };
    // The QPointer turns null once the worker deletes itself, which the end of the test waits for.
    QPointer<TWebUpdateThread> worker = StartOneShot<TWebUpdateThread>(inputs(), close, starter);
    QTRY_VERIFY_WITH_TIMEOUT(closed, 10000);
    QVERIFY(closedOnUiThread);
    QCOMPARE(startedScript, script());
    QCOMPARE(startedFolder, m_program);
    QTRY_VERIFY_WITH_TIMEOUT(worker.isNull(), 5000); // deleted itself
}

void TestWebUpdate::workerRunsOnWhenScriptCannotStart()
{
    serveManifest(manifestText("8", {{"tarsel", "tarsel", "", publish("tarsel", "new program")}, {}}));
    bool closed = false;
    QPointer<TWebUpdateThread> worker = StartOneShot<TWebUpdateThread>(
        inputs(), [&] { closed = true; }, [](const QString &, const QString &) { return false; });
    QTRY_VERIFY_WITH_TIMEOUT(worker.isNull(), 10000);
    // Lets any queued close call run, so the check below cannot pass just because the call had not
    // been delivered yet.
    QCoreApplication::processEvents();
    QVERIFY(!closed);
    // A failed start leaves the written script in place beside the program.
    QVERIFY(QFileInfo::exists(script())); // stays beside the program
}

// Runs with a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestWebUpdate)
#include "test_web_update.moc"
