/*
 * Checks ReadCommandLine, which turns an argument list into a CommandLineRequest (an action, an
 * exit code, text to print and the demo settings) before any application object exists. The data
 * rows list only the user's arguments, and each test puts "tarsel" in front as the program name
 * before calling. A run request comes back with exit code 0 and no output. --version and --help
 * print and exit with 0. A refusal is PrintAndExit with exit code 2, and its output either names
 * the bad argument or mentions the program's own options.
 */
#include "command_line.h"

#include <QtTest>

// What the command line asks for, read before the application exists.
class TestCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void requests_data();
    void requests();
    void versionNamesBuildAndQt();
    void pathsAndEmptyValuesAreNotOptions();
    void demo_data();
    void demo();
};

using Action = CommandLineRequest::Action;

void TestCommandLine::requests_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("outputHas");

    // The actions go into int columns, so the enum never has to be registered as a test data type.
    const auto run = int(Action::Run);
    const auto print = int(Action::PrintAndExit);
    QTest::newRow("nothing") << QStringList{} << run << 0 << QString();
    QTest::newRow("--version") << QStringList{"--version"} << print << 0 << "(build ";
    QTest::newRow("-v") << QStringList{"-v"} << print << 0 << "(build ";
    QTest::newRow("--help") << QStringList{"--help"} << print << 0 << "Usage: tarsel [options]";
    // The short form is checked only for "--help", which its printed option list contains.
    QTest::newRow("-h") << QStringList{"-h"} << print << 0 << "--help";
    // When both options are given, the help text is printed, so the output holds "--version" as an
    // option name rather than the version line.
    QTest::newRow("help wins over version")
        << QStringList{"--version", "--help"} << print << 0 << "--version";
    // Qt's own options belong to the application, with one dash or two.
    QTest::newRow("-platform offscreen") << QStringList{"-platform", "offscreen"} << run << 0 << QString();
    QTest::newRow("--style=Fusion") << QStringList{"--style=Fusion"} << run << 0 << QString();
    QTest::newRow("-reverse") << QStringList{"-reverse"} << run << 0 << QString();
    // The refusal names the option; the row checks the name without its dashes.
    QTest::newRow("unknown option") << QStringList{"--frobnicate"} << print << 2 << "frobnicate";
    QTest::newRow("unknown short option") << QStringList{"-x"} << print << 2 << "--help";
    QTest::newRow("stray argument") << QStringList{"extra"} << print << 2 << "extra";
    // "-platform" with no value after it is refused with 2, and the printed text lists the
    // options.
    QTest::newRow("value missing") << QStringList{"-platform"} << print << 2 << "--version";
}

void TestCommandLine::requests()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, action);
    QFETCH(int, exitCode);
    QFETCH(QString, outputHas);
    const CommandLineRequest request = ReadCommandLine(QStringList{"tarsel"} + arguments);
    QCOMPARE(int(request.action), action);
    QCOMPARE(request.exitCode, exitCode);
    // For run rows outputHas is empty; the check after this one is what holds their output to
    // empty.
    QVERIFY2(request.output.contains(outputHas), qPrintable(request.output));
    if (action == int(Action::Run))
        QVERIFY(request.output.isEmpty());
}

void TestCommandLine::versionNamesBuildAndQt()
{
    // --version prints exactly VersionText followed by one newline.
    QCOMPARE(ReadCommandLine({"tarsel", "--version"}).output, VersionText() + '\n');
    // The pattern pins the build to 7 and requires a three-part Qt 6 version after the comma.
    QVERIFY2(QRegularExpression(R"(^Tarsel \d+\.\d+ \(build 7\), Qt 6\.\d+\.\d+$)")
                 .match(VersionText())
                 .hasMatch(),
             qPrintable(VersionText()));
}

void TestCommandLine::pathsAndEmptyValuesAreNotOptions()
{
    // A lone dash or "--" ends options; what follows is a stray argument, not a crash.
    QCOMPARE(ReadCommandLine({"tarsel", "--", "--version"}).exitCode, 2);
    // A lone "-" is likewise an argument rather than an option, so it is refused with 2.
    QCOMPARE(ReadCommandLine({"tarsel", "-"}).exitCode, 2);
}

void TestCommandLine::demo_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("isDemo");
    QTest::addColumn<QString>("screenshots");

    QTest::newRow("plain start") << QStringList{} << 0 << false << QString();
    QTest::newRow("--demo") << QStringList{"--demo"} << 0 << true << QString();
    // Naming a screenshots folder is enough to turn on demo mode.
    QTest::newRow("pictures are taken of the demo")
        << QStringList{"--screenshots", "docs/shots"} << 0 << true << "docs/shots";
    // Qt's options may come before the "=value" form, and the value is kept whole, blanks
    // included.
    QTest::newRow("with Qt's options")
        << QStringList{"-platform", "offscreen", "--screenshots=/tmp/a b"} << 0 << true << "/tmp/a b";
    // The isDemo value in refused rows is never checked, because demo() compares the demo fields
    // only when the exit code is 0.
    QTest::newRow("a folder is needed") << QStringList{"--screenshots="} << 2 << true << QString();
    QTest::newRow("the folder is missing") << QStringList{"--screenshots"} << 2 << false << QString();
    QTest::newRow("demo takes no value") << QStringList{"--demo=yes"} << 2 << false << QString();
}

void TestCommandLine::demo()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(bool, isDemo);
    QFETCH(QString, screenshots);
    const CommandLineRequest request = ReadCommandLine(QStringList{"tarsel"} + arguments);
    QCOMPARE(request.exitCode, exitCode);
    // The action follows from the exit code: every row that exits with 0 must Run, and every other
    // row must PrintAndExit.
    QCOMPARE(int(request.action), int(exitCode == 0 ? Action::Run : Action::PrintAndExit));
    if (exitCode == 0) {
        QCOMPARE(request.demo, isDemo);
        QCOMPARE(request.screenshotsDir, screenshots);
    }
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_command_line.moc"
