/*
 * Calls the update steps in-process: path checks, reading and writing Update.xml manifests, build
 * comparison, signatures made with a key pair created in initTestCase, zip extraction, and the
 * text of the install script. Several tests run /bin/sh, to check that ShellQuote output reads
 * back unchanged and that a finished script parses. The tests share m_dir and m_keys.
 * signatures_data signs with m_keys, so it depends on initTestCase, which QtTest runs before any
 * test's data function.
 */
#include "update_manifest.h"
#include "update_paths.h"
#include "update_script.h"
#include "update_signature.h"
#include "update_test_support.h"
#include "update_unzip.h"
#include "xml_tree.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TestUpdateSteps : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void relativePaths_data();
    void relativePaths();
    void pathInside();
    void manifestShape_data();
    void manifestShape();
    void newerBuild_data();
    void newerBuild();
    void manifestXmlReadsBack();
    void signatures_data();
    void signatures();
    void signatureOfFile();
    void unzip();
    void unzipRefusesEscapingMembers_data();
    void unzipRefusesEscapingMembers();
    void unzipRefusesBrokenArchives_data();
    void unzipRefusesBrokenArchives();
    void shellQuoteSurvivesTheShell_data();
    void shellQuoteSurvivesTheShell();
    void scriptText();

private:
    // The temporary folder where signed files, zips and extraction targets are written; each test
    // uses its own names inside it.
    QTemporaryDir m_dir;
    UpdateKeyPair m_keys;
};

void TestUpdateSteps::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_keys = MakeUpdateKeyPair();
    QVERIFY(IsUsablePublicKey(m_keys.publicKeyBase64));
}

void TestUpdateSteps::relativePaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("safe");
    QTest::addColumn<bool>("safeOnSite");
    // "safe" is what IsSafeRelativePath must answer and "safeOnSite" what IsSafeSitePath must
    // answer; the two differ only in the last two rows.
    QTest::newRow("plain name") << "tarsel" << true << true;
    QTest::newRow("sub folder") << "lib/libx.so.1" << true << true;
    QTest::newRow("dot step") << "./tarsel" << true << true;
    QTest::newRow("chinese") << QString::fromUtf8("说明.txt") << true << true;
    QTest::newRow("blank inside") << "read me.txt" << true << true;
    // ".." only counts as a parent step when it is a whole step, so "a..b" and "..c" are ordinary
    // names.
    QTest::newRow("dots in a name") << "a..b/..c" << true << true;
    QTest::newRow("empty") << "" << false << false;
    QTest::newRow("parent") << ".." << false << false;
    QTest::newRow("parent first") << "../x" << false << false;
    QTest::newRow("parent inside") << "a/../../x" << false << false;
    QTest::newRow("parent last") << "a/.." << false << false;
    QTest::newRow("absolute") << "/etc/passwd" << false << false;
    // Quotes, backquotes, line breaks, tabs, NUL and U+2028 are refused by both checks.
    QTest::newRow("double quote") << "a\"b" << false << false;
    QTest::newRow("single quote") << "it's" << false << false;
    QTest::newRow("backquote") << "a`id`" << false << false;
    QTest::newRow("line feed") << "a\nrm -rf x" << false << false;
    QTest::newRow("carriage return") << "a\rb" << false << false;
    QTest::newRow("tab") << "a\tb" << false << false;
    QTest::newRow("nul") << QString("a") + QChar(0) + "b" << false << false;
    QTest::newRow("line separator") << QString("a") + QChar(0x2028) + "b" << false << false;
    // A backslash is treated as a separator too, so "..\x" counts as a parent step.
    QTest::newRow("backslash parent") << "..\\x" << false << false;
    // A drive-letter path counts as absolute and is refused.
    QTest::newRow("drive letter") << "C:/x" << false << false;
    // "?" and "#" are allowed in a file path but refused in a site path.
    QTest::newRow("query") << "Update.zip?x=1" << true << false;
    QTest::newRow("fragment") << "a#b" << true << false;
}

void TestUpdateSteps::relativePaths()
{
    QFETCH(QString, path);
    QFETCH(bool, safe);
    QFETCH(bool, safeOnSite);
    QCOMPARE(IsSafeRelativePath(path), safe);
    QCOMPARE(IsSafeSitePath(path), safeOnSite);
}

void TestUpdateSteps::pathInside()
{
    // An empty relative path gives the folder itself; a trailing slash or a "./" step is dropped;
    // a path that leaves the folder or is absolute gives an empty string.
    QCOMPARE(PathInside("/opt/tarsel", ""), QString("/opt/tarsel"));
    QCOMPARE(PathInside("/opt/tarsel", "lib/x"), QString("/opt/tarsel/lib/x"));
    QCOMPARE(PathInside("/opt/tarsel/", "./x"), QString("/opt/tarsel/x"));
    QCOMPARE(PathInside("/opt/tarsel", "../x"), QString());
    QCOMPARE(PathInside("/opt/tarsel", "/x"), QString());
    QVERIFY(IsInsideFolder("/opt/tarsel/a", "/opt/tarsel"));
    // "/opt/tarsel2" begins with the same characters as "/opt/tarsel" but is not inside it.
    QVERIFY(!IsInsideFolder("/opt/tarsel2/a", "/opt/tarsel"));
    // The ".." is resolved before the check, so "/opt/tarsel/../x" is "/opt/x", which is outside
    // the folder.
    QVERIFY(!IsInsideFolder("/opt/tarsel/../x", "/opt/tarsel"));
}

void TestUpdateSteps::manifestShape_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<bool>("read");
    QTest::addColumn<int>("files");
    // The fields are, in order, the name, the new name, the destination folder and the signature,
    // as manifestXmlReadsBack compares them.
    const ManifestFile a{"a.zip", "a", "", "sig"};
    const ManifestFile b{"b", "b", "lib", "sig"};
    QTest::newRow("two files") << manifestText("8", {a, b}) << true << 2;
    // A manifest with a single File element is not read, which is why UpdateManifestXml pads a
    // lone file with a blank entry.
    QTest::newRow("one file is no list") << manifestText("8", {a}) << false << 0;
    QTest::newRow("no file") << manifestText("8", {}) << false << 0;
    // The reader accepts any build; whether it is newer is decided separately by IsNewerBuild.
    QTest::newRow("own build still reads") << manifestText("7", {a, b}) << true << 2;
    QTest::newRow("build missing") << QByteArray(
                                          "<U><Details/><Instructions><File/><File/></Instructions></U>")
                                   << false << 0;
    // A BuildVersion holding an element instead of text is refused.
    QTest::newRow("build is no text")
        << QByteArray("<U><Details><BuildVersion><x>8</x></BuildVersion></Details>"
                      "<Instructions><File/><File/></Instructions></U>")
        << false << 0;
    QTest::newRow("no instructions") << QByteArray("<U><Details><BuildVersion>8</BuildVersion></Details></U>")
                                     << false << 0;
    QTest::newRow("root is text") << QByteArray("<U>8</U>") << false << 0;
    QTest::newRow("not xml") << QByteArray("<html>404") << false << 0;
    // File elements that hold text instead of child elements still count, and their fields are
    // read as blank.
    QTest::newRow("text entries are read as blank")
        << QByteArray("<U><Details><BuildVersion>8</BuildVersion></Details>"
                      "<Instructions><File>x</File><File>y</File></Instructions></U>")
        << true << 2;
}

void TestUpdateSteps::manifestShape()
{
    QFETCH(QByteArray, xml);
    QFETCH(bool, read);
    QFETCH(int, files);
    // Input that is not valid XML must end in nullopt, not in a crash.
    const auto manifest = ReadUpdateManifest(ReadXmlTree(xml));
    QCOMPARE(manifest.has_value(), read);
    if (manifest)
        QCOMPARE(int(manifest->files.size()), files);
}

void TestUpdateSteps::newerBuild_data()
{
    QTest::addColumn<QString>("build");
    QTest::addColumn<bool>("newer");
    // The program's own build is 7. Only ASCII digits count, surrounding blanks and leading zeros
    // are ignored, so "0008" is 8 and newer, while "007" is 7 and not.
    QTest::newRow("own build") << "7" << false;
    QTest::newRow("own build with line breaks") << "\n 7\n" << false;
    QTest::newRow("own build with leading zeros") << "007" << false;
    QTest::newRow("older signed release") << "6" << false;
    QTest::newRow("zero") << "0" << false;
    QTest::newRow("8") << "8" << true;
    QTest::newRow("8 with line breaks") << "\n 8\n" << true;
    QTest::newRow("two digits") << "10" << true;
    QTest::newRow("leading zeros") << "0008" << true;
    // Thirty digits are more than any integer type holds, yet the comparison still reads them as
    // newer, not as a small or negative number.
    QTest::newRow("longer than any integer") << "123456789012345678901234567890" << true;
    QTest::newRow("7.0") << "7.0" << false;
    QTest::newRow("8.1") << "8.1" << false;
    QTest::newRow("plus sign") << "+8" << false;
    QTest::newRow("minus sign") << "-8" << false;
    QTest::newRow("letters after") << "8a" << false;
    QTest::newRow("blank inside") << "8 1" << false;
    // Full-width and Arabic-Indic digits are refused, even though Unicode classes them as digits.
    QTest::newRow("full-width digit") << QString::fromUtf8("８") << false;
    QTest::newRow("arabic-indic digit") << QString(QChar(0x0668)) << false;
    QTest::newRow("empty") << "" << false;
}

void TestUpdateSteps::newerBuild()
{
    QFETCH(QString, build);
    QFETCH(bool, newer);
    QCOMPARE(IsNewerBuild(build), newer);
}

void TestUpdateSteps::manifestXmlReadsBack()
{
    UpdateManifest m;
    m.buildVersion = "8";
    // The "&", "<", ">" and CJK characters must survive being written as XML and read back.
    m.files.push_back({"pkg/a & b.zip", QString::fromUtf8("新/a<b>"), "lib", "c2ln"});
    // A single file is padded with a blank entry, so the program still reads a list.
    const auto back = ReadUpdateManifest(ReadXmlTree(UpdateManifestXml(m)));
    QVERIFY(back);
    QCOMPARE(back->buildVersion, QString("8"));
    QCOMPARE(int(back->files.size()), 2);
    QCOMPARE(back->files[0].name, m.files[0].name);
    QCOMPARE(back->files[0].newName, m.files[0].newName);
    QCOMPARE(back->files[0].destination, m.files[0].destination);
    QCOMPARE(back->files[0].signature, m.files[0].signature);
    // The padding entry is the second one, and its name is empty.
    QVERIFY(back->files[1].name.isEmpty());
}

void TestUpdateSteps::signatures_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("signature");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<bool>("valid");
    const QByteArray data = "the new program";
    const QString sig = QString::fromLatin1(SignUpdateBytes(data, m_keys.secretKeyBase64));
    const QByteArray otherKey = MakeUpdateKeyPair().publicKeyBase64;
    QTest::newRow("good") << data << sig << m_keys.publicKeyBase64 << true;
    // Blanks around the signature are trimmed before it is checked.
    QTest::newRow("surrounding blanks") << data << " " + sig + "\n" << m_keys.publicKeyBase64 << true;
    QTest::newRow("tampered data") << QByteArray("the new programme") << sig << m_keys.publicKeyBase64
                                   << false;
    QTest::newRow("wrong key") << data << sig << otherKey << false;
    QTest::newRow("missing signature") << data << QString() << m_keys.publicKeyBase64 << false;
    QTest::newRow("no key") << data << sig << QByteArray() << false;
    // Replacing the first two characters with "!!" makes the signature invalid base64.
    QTest::newRow("signature not base64") << data << "!!" + sig.mid(2) << m_keys.publicKeyBase64 << false;
    QTest::newRow("signature cut short") << data << sig.left(40) << m_keys.publicKeyBase64 << false;
    QTest::newRow("key cut short") << data << sig << m_keys.publicKeyBase64.left(20) << false;
    // Flipping the lowest bit of the first decoded byte and encoding again gives well-formed
    // base64 that differs from the real signature by one bit.
    QByteArray flipped = QByteArray::fromBase64(sig.toLatin1());
    flipped[0] = char(flipped[0] ^ 0x01);
    QTest::newRow("signature flipped")
        << data << QString::fromLatin1(flipped.toBase64()) << m_keys.publicKeyBase64 << false;
}

void TestUpdateSteps::signatures()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, signature);
    QFETCH(QByteArray, key);
    QFETCH(bool, valid);
    QCOMPARE(VerifySignature(data, signature, key), valid);
}

void TestUpdateSteps::signatureOfFile()
{
    const QString path = m_dir.filePath("signed.bin");
    // A 3 MiB file, so that the change made later at offset 2 MiB lies well inside the data.
    QByteArray big(3 * 1024 * 1024, 'x');
    big[12345] = 'y';
    QVERIFY(writeFile(path, big));
    const QString sig = QString::fromLatin1(SignUpdateBytes(big, m_keys.secretKeyBase64));
    QVERIFY(VerifyFileSignature(path, sig, m_keys.publicKeyBase64));
    // A change to the first byte after the first 2 MiB must still be caught, so the whole file is
    // covered, not only its start.
    big[2 * 1024 * 1024] = 'z';
    QVERIFY(writeFile(path, big));
    QVERIFY(!VerifyFileSignature(path, sig, m_keys.publicKeyBase64));
    QVERIFY(!VerifyFileSignature(m_dir.filePath("missing.bin"), sig, m_keys.publicKeyBase64));

    const QString empty = m_dir.filePath("empty.bin");
    QVERIFY(writeFile(empty, QByteArray()));
    // An empty file verifies against the signature of no bytes.
    QVERIFY(VerifyFileSignature(empty, QString::fromLatin1(SignUpdateBytes({}, m_keys.secretKeyBase64)),
                                m_keys.publicKeyBase64));
    // The public key derived from the secret must equal the key pair's own public key.
    QCOMPARE(PublicKeyOfSecret(m_keys.secretKeyBase64), m_keys.publicKeyBase64);
    // A secret that is not a key gives an empty signature rather than a signature of some other
    // kind.
    QVERIFY(SignUpdateBytes("x", "not a key").isEmpty());
}

void TestUpdateSteps::unzip()
{
    const QString zip = m_dir.filePath("good.zip");
    // Each member is a name, its data and an optional mode; "lib/" is a folder entry, and 200000
    // bytes make the member long enough to be compressed.
    QVERIFY(writeFile(zip, makeZip({{"tarsel", "#!/bin/sh\n", 0755},
                                    {"lib/", ""},
                                    {"lib/data.txt", QByteArray(200000, 'd'), 0640},
                                    {"deep/er/x.txt", "x"}})));
    const QString out = m_dir.filePath("unzip-good");
    QVERIFY(ExtractZipInto(zip, out));
    QCOMPARE(readFile(out + "/tarsel"), QByteArray("#!/bin/sh\n"));
    QCOMPARE(readFile(out + "/lib/data.txt"), QByteArray(200000, 'd'));
    QCOMPARE(readFile(out + "/deep/er/x.txt"), QByteArray("x"));
    QVERIFY(QFileInfo(out + "/tarsel").isExecutable());
    QVERIFY(!QFileInfo(out + "/lib/data.txt").isExecutable());
    // Mode 0640 is kept, so other users get no read access.
    QVERIFY(!(QFile::permissions(out + "/lib/data.txt") & QFileDevice::ReadOther));
}

void TestUpdateSteps::unzipRefusesEscapingMembers_data()
{
    QTest::addColumn<QByteArray>("member");
    QTest::newRow("parent") << QByteArray("../x");
    QTest::newRow("parent inside") << QByteArray("a/../../x");
    QTest::newRow("absolute") << QByteArray("/x");
    QTest::newRow("backslash parent") << QByteArray("..\\x");
    QTest::newRow("quote") << QByteArray("a'b");
    QTest::newRow("line break") << QByteArray("a\nb");
}

void TestUpdateSteps::unzipRefusesEscapingMembers()
{
    QFETCH(QByteArray, member);
    // Each row gets its own folder, named after its data tag with blanks turned into dashes, so
    // one row's files cannot satisfy another row's checks.
    const QString base = m_dir.filePath(QString("escape-%1").arg(QTest::currentDataTag()).replace(' ', '-'));
    const QString zip = base + ".zip";
    const QString out = base + "/inner/Updates";
    // The harmless first.txt comes before the bad member; its absence afterwards shows that the
    // whole archive is checked before anything is extracted.
    QVERIFY(writeFile(zip, makeZip({{"first.txt", "1"}, {member, "evil"}})));
    QVERIFY(!ExtractZipInto(zip, out));
    // Refused before anything was written, inside or outside.
    QVERIFY(!QFileInfo::exists(out + "/first.txt"));
    // "../x" and "a/../../x", resolved from base/inner/Updates, would land here or one level
    // higher.
    QVERIFY(!QFileInfo::exists(base + "/inner/x"));
    QVERIFY(!QFileInfo::exists(base + "/x"));
}

void TestUpdateSteps::unzipRefusesBrokenArchives_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray good = makeZip({{"a.txt", QByteArray(5000, 'a')}});
    // The member's data follows its local header: 30 bytes, then the name and the extra field.
    const auto u16 = [&good](int at) { return int(uchar(good[at])) | int(uchar(good[at + 1])) << 8; };
    const int dataAt = 30 + u16(26) + u16(28);
    QByteArray damaged = good;
    // Only a data byte is changed, so the headers still read and only the CRC or the decompression
    // can show the damage.
    damaged[dataAt + 2] = char(damaged[dataAt + 2] ^ 0x55);
    QTest::newRow("not a zip") << QByteArray("<html>404 Not Found</html>");
    QTest::newRow("empty") << QByteArray();
    // Half the archive loses the central directory at the end.
    QTest::newRow("cut short") << good.left(good.size() / 2);
    QTest::newRow("damaged data") << damaged;
}

void TestUpdateSteps::unzipRefusesBrokenArchives()
{
    QFETCH(QByteArray, bytes);
    const QString zip = m_dir.filePath("broken.zip");
    QVERIFY(writeFile(zip, bytes));
    QVERIFY(!ExtractZipInto(zip, m_dir.filePath("unzip-broken")));
}

void TestUpdateSteps::shellQuoteSurvivesTheShell_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << "/opt/tarsel/tarsel";
    QTest::newRow("blanks") << "/home/u/my programs/tarsel";
    QTest::newRow("single quotes") << "/home/u/it's 'here'";
    QTest::newRow("command substitution") << "/tmp/$(touch pwned)/`touch pwned`";
    QTest::newRow("variables and globs") << "/tmp/$HOME/*/?/[a]";
    QTest::newRow("line break and semicolon") << "/tmp/a\n; touch pwned;b";
    QTest::newRow("chinese") << QString::fromUtf8("/home/用户/程序");
    QTest::newRow("leading dash") << "-rf";
}

void TestUpdateSteps::shellQuoteSurvivesTheShell()
{
    QFETCH(QString, text);
    QProcess sh;
    sh.setWorkingDirectory(m_dir.path());
    // printf '%s' prints its argument unchanged, so the output equals the text only if the quoted
    // form reached printf as one literal word; "-rf" comes after the format, so printf takes it as
    // data, not as an option.
    sh.start("/bin/sh", {"-c", "printf '%s' " + ShellQuote(text)});
    QVERIFY(sh.waitForFinished(5000));
    QCOMPARE(QString::fromUtf8(sh.readAllStandardOutput()), text);
    // No "pwned" file means no substitution in the text was ever run.
    QVERIFY(!QFileInfo::exists(m_dir.filePath("pwned")));
}

void TestUpdateSteps::scriptText()
{
    // The script path is the program path with ".sh" added.
    QCOMPARE(UpdateScriptPath("/p/tarsel"), QString("/p/tarsel.sh"));
    const QList<UpdateFileCopy> files{{"/p/Updates/tarsel", "/p/tarsel"},
                                      {"/p/Updates/n.txt", "/p/doc/n.txt"}};
    const QString script = CompleteUpdateScript(files, "/p/tarsel", 4242, "/p/Updates", "/p/tarsel.sh");
    QVERIFY(script.startsWith("#!/bin/sh\n"));
    // kill -0 sends no signal and only tests whether process 4242 still exists, so the loop waits
    // until it has ended.
    QVERIFY(script.contains("while kill -0 4242 2>/dev/null"));
    // Every new file is copied beside its target before any is renamed over one.
    const qsizetype staged = script.lastIndexOf("cp -T -- '/p/Updates/n.txt' '/p/doc/n.txt.tarsel-new'");
    const qsizetype renamed = script.indexOf("mv -fT -- '/p/tarsel.tarsel-new' '/p/tarsel'");
    QVERIFY(staged > 0);
    QVERIFY(renamed > staged);
    // An old file is replaced by mv -fT and never removed first.
    QVERIFY(!script.contains("rm -f -- '/p/tarsel'\n")); // an old file is never deleted outright
    const QStringList lines = script.split('\n', Qt::SkipEmptyParts);
    // The script ends by removing the downloads only when $ok is 1, then removes itself, then
    // execs the program, so the shell is replaced by it.
    QCOMPARE(lines.mid(lines.size() - 3), QStringList({"[ \"$ok\" = 1 ] && rm -rf -- '/p/Updates'",
                                                       "rm -f -- '/p/tarsel.sh'", "exec '/p/tarsel'"}));

    // Without a process to wait for there is no wait ("kill -0 0" means the whole group).
    QVERIFY(!CompleteUpdateScript(files, "/p/tarsel", 0, "/p/Updates", "/p/tarsel.sh").contains("kill"));

    QProcess check;
    // "sh -n" parses the script without running it, so its syntax is checked without copying any
    // file.
    check.start("/bin/sh", {"-n", "-c", script});
    QVERIFY(check.waitForFinished(5000));
    QCOMPARE(check.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestUpdateSteps)
#include "test_update_steps.moc"
