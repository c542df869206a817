/*
 * Turns the command line into a CommandLineRequest before any application object exists. The
 * program's four options are registered next to hidden copies of Qt's own options, so "-platform
 * offscreen" or "-reverse" parse as known words instead of failing; their values are ignored here
 * and left for the application. ReadCommandLine then chooses between running and printing text
 * with an exit code, and VersionText supplies the --version line.
 */
#include "command_line.h"

#include "tarsel_version.h"

#include <QCommandLineParser>
#include <QtGlobal>

namespace
{

// Options QGuiApplication takes itself; the parser must not call them unknown.
const QStringList &QtValueOptions()
{
    // These options take a value, so the word after each is consumed as its value rather than seen
    // as a stray argument.
    static const QStringList names{QStringLiteral("platform"),        QStringLiteral("platformpluginpath"),
                                   QStringLiteral("platformtheme"),   QStringLiteral("plugin"),
                                   QStringLiteral("qwindowgeometry"), QStringLiteral("qwindowicon"),
                                   QStringLiteral("qwindowtitle"),    QStringLiteral("display"),
                                   QStringLiteral("style"),           QStringLiteral("stylesheet"),
                                   QStringLiteral("widgetcount"),     QStringLiteral("geometry"),
                                   QStringLiteral("title"),           QStringLiteral("name")};
    return names;
}

const QStringList &QtFlagOptions()
{
    // These take no value, so a following word stays a positional argument and is reported as
    // unexpected.
    static const QStringList names{QStringLiteral("reverse"), QStringLiteral("sync"),
                                   QStringLiteral("nograb"), QStringLiteral("dograb"),
                                   QStringLiteral("session")};
    return names;
}

} // namespace

QString VersionText()
{
    return QStringLiteral("Tarsel %1 (build %2), Qt %3")
        .arg(QString::fromLatin1(kTarselVersion), QString::fromLatin1(kTarselBuildNumber),
             QString::fromLatin1(qVersion()));
}

CommandLineRequest ReadCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Tarsel: 沪深A股行情与资讯客户端 (information client for the Shanghai and Shenzhen markets)"));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Print these options and exit."));
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Print the version and build and exit."));
    const QCommandLineOption demo(
        QStringLiteral("demo"),
        QStringLiteral("Show recorded data in every tab (演示数据): no internet, a fresh "
                       "folder, your own files untouched."));
    const QCommandLineOption screenshots(
        QStringLiteral("screenshots"),
        QStringLiteral("Run the demo, save a picture of each tab into <dir> and exit."),
        QStringLiteral("dir"));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(demo);
    parser.addOption(screenshots);
    for (const QString &name : QtValueOptions()) {
        // HiddenFromHelp keeps these out of helpText, so --help lists only the program's own
        // options.
        QCommandLineOption qtOption(name, QString(), QStringLiteral("value"));
        qtOption.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(qtOption);
    }
    for (const QString &name : QtFlagOptions()) {
        QCommandLineOption qtOption(name);
        qtOption.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(qtOption);
    }
    // Qt writes its options with one dash ("-platform offscreen"); read them the same way.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);

    // The parser names the program after argv[0], or not at all before the application exists.
    const auto helpText = [&parser]() -> QString {
        const QString text = parser.helpText();
        // Everything from the first newline on is kept and only the first line is replaced, giving
        // "Usage: tarsel [options]" whatever argv[0] was.
        return QStringLiteral("Usage: tarsel [options]") + text.mid(text.indexOf(QLatin1Char('\n')));
    };
    CommandLineRequest request;
    const bool parsed = parser.parse(arguments);
    // A parse failure (unknown option, option missing its value) and any positional word are both
    // usage errors with exit code 2; "tarsel foo" prints "Unexpected argument 'foo'." and then the
    // help.
    if (!parsed || !parser.positionalArguments().isEmpty()) {
        const QString why =
            parsed ? QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().first())
                   : parser.errorText();
        request.action = CommandLineRequest::Action::PrintAndExit;
        request.exitCode = 2;
        request.output = why + QLatin1Char('\n') + helpText();
        return request;
    }
    // Help is checked first, so "--help --version" prints only the help.
    if (parser.isSet(help)) {
        request.action = CommandLineRequest::Action::PrintAndExit;
        request.output = helpText();
    } else if (parser.isSet(version)) {
        request.action = CommandLineRequest::Action::PrintAndExit;
        request.output = VersionText() + QLatin1Char('\n');
    }
    request.screenshotsDir = parser.value(screenshots);
    // --screenshots implies the demo; screenshotsDir stays empty when the option is absent.
    request.demo = parser.isSet(demo) || parser.isSet(screenshots);
    // Only checked while the action is still Run, so "--help --screenshots ' '" prints the help
    // with exit 0; a value that is blank after trimming, such as "" or "  ", is an error with exit
    // 2.
    if (request.action == CommandLineRequest::Action::Run && parser.isSet(screenshots) &&
        request.screenshotsDir.trimmed().isEmpty()) {
        request.action = CommandLineRequest::Action::PrintAndExit;
        request.exitCode = 2;
        request.output = QStringLiteral("--screenshots needs a folder.\n") + helpText();
    }
    return request;
}
