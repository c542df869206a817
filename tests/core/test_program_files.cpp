#include "program_files.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

// Where the program's data files are found, for an installed copy and for a build folder.
class TestProgramFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void layouts_data();
    void layouts();
};

void TestProgramFiles::layouts_data()
{
    QTest::addColumn<QStringList>("folders"); // made under a temporary root
    QTest::addColumn<QString>("exeFolder");
    QTest::addColumn<QString>("dataDir");
    QTest::addColumn<bool>("installed");

    QTest::newRow("package") << QStringList{"usr/bin", "usr/share/tarsel"} << "usr/bin"
                             << "usr/share/tarsel" << true;
    QTest::newRow("user install") << QStringList{".local/bin", ".local/share/tarsel"} << ".local/bin"
                                  << ".local/share/tarsel" << true;
    QTest::newRow("build folder") << QStringList{"build/src/app/data"} << "build/src/app"
                                  << "build/src/app/data" << false;
    // A bin folder with no share/tarsel beside it is someone's portable copy.
    QTest::newRow("bin without data") << QStringList{"opt/bin", "opt/share/other"} << "opt/bin"
                                      << "opt/bin/data" << false;
    // share/tarsel next to a folder that is not bin does not make an installed copy.
    QTest::newRow("share beside non-bin") << QStringList{"x/app", "x/share/tarsel"} << "x/app"
                                          << "x/app/data" << false;
}

void TestProgramFiles::layouts()
{
    QFETCH(QStringList, folders);
    QFETCH(QString, exeFolder);
    QFETCH(QString, dataDir);
    QFETCH(bool, installed);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    for (const QString &folder : folders)
        QVERIFY(QDir(root.path()).mkpath(folder));
    const QString exe = root.filePath(exeFolder);
    QCOMPARE(ProgramDataDir(exe), QDir::cleanPath(root.filePath(dataDir)));
    QCOMPARE(IsInstalledCopy(exe), installed);
}

QTEST_GUILESS_MAIN(TestProgramFiles)
#include "test_program_files.moc"
