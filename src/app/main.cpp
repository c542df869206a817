#include "all_panels.h"
#include "app_title.h"
#include "browser_helpers.h"
#include "command_line.h"
#include "config.h"
#include "crash_report.h"
#include "demo_mode.h"
#include "demo_tour.h"
#include "error_report.h"
#include "form_msg.h"
#include "frame_favorites.h"
#include "http_fetch.h"
#include "living_sources.h"
#include "main_window.h"
#include "messages.h"
#include "news_panels.h"
#include "quotes_panels.h"
#include "shell.h"
#include "single_instance.h"
#include "source_health.h"
#include "startup_probe.h"
#include "startup_trace.h"
#include "store.h"
#include "tarsel_application.h"
#include "termination_signals.h"
#include "thread_base.h"
#include "view_export.h"
#include "web_panels.h"
#include "web_update_thread.h"

#include <QFont>
#include <QStringList>
#include <QStyle>

#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

namespace
{

// Panels register with the window before it is built; it creates some of them at once.
void registerPanels()
{
    RegisterAllPanels();
}

} // namespace

int main(int argc, char *argv[])
{
    StartupStep("main entered");
    // --version and --help answer before anything starts: no display, no second window.
    CommandLineRequest request;
    {
        QStringList arguments;
        for (int i = 0; i < argc; ++i)
            arguments << QString::fromLocal8Bit(argv[i]);
        request = ReadCommandLine(arguments);
        if (request.action == CommandLineRequest::Action::PrintAndExit) {
            std::fputs(request.output.toLocal8Bit().constData(), request.exitCode == 0 ? stdout : stderr);
            return request.exitCode;
        }
    }
    QApplication::setApplicationName(QStringLiteral("tarsel"));
    // Wayland compositors match the window to its menu entry and icon by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("net.tarsel.Tarsel"));
    // The embedded browser shares the window's OpenGL contexts; this must precede the application.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    TarselApplication app(argc, argv);
    StartupStep("application object (platform plug-in, display)");
    // The demo moves this run into a folder of its own before anything reads the user's.
    std::unique_ptr<DemoMode> demo;
    if (request.demo) {
        QString why;
        demo = DemoMode::Start(DemoMode::BundledReplies(), qEnvironmentVariable("TARSEL_DEMO_REQUEST_LOG"),
                               &why);
        if (!demo) {
            std::fprintf(stderr, "tarsel: %s\n", qPrintable(why));
            return 1;
        }
    }

    // SIGTERM and SIGINT close the window through the normal shutdown, also when they arrive while
    // it is still being built (the event loop delivers them once it runs). Caught before the
    // instance socket listens: whoever finds the running copy may signal it at once.
    HandleTerminationSignals([] {
        if (FormTarsel)
            FormTarsel->close();
    });
    // A second start only wakes the running copy; a demo runs beside it.
    SingleInstance instance;
    if (!demo && !instance.tryBecomePrimary()) {
        instance.wakePrimary();
        return 0;
    }
    StartupStep("single instance taken");

    QApplication::setApplicationDisplayName(QString::fromUtf8(kAppTitle));
    QApplication::setStyle(QStringLiteral("Fusion"));
    QFont font = QApplication::font();
    font.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans"), font.family()});
    font.setPixelSize(14);
    QApplication::setFont(font);
    // Every list exports to CSV and copies its rows, every chart saves a picture.
    InstallExportMenus();
    StartupStep("style and fonts");

    TarselConfig::install(TarselConfig::load(demo ? demo->iniPath() : TarselConfig::defaultIniPath()));
    const QString dataDir = TarselConfig::dataDir();
    const QString lastCrash = TakeUnannouncedCrashReport(dataDir);
    InstallCrashHandler(dataDir);
    UseCookieFile(dataDir + QStringLiteral("/cookies.txt"));
    {
        QString note; // a user copy that cannot be read: said in the 数据源状态 window
        const QString userCopy = demo ? demo->sourcesPath() : LivingSources::DefaultUserCopyPath();
        LivingSources::Install(LivingSources::Load(userCopy, &note), note);
    }
    StartupStep("configuration, crash handler, cookies, living sources");

    // Without a store the program still runs: every read then finds nothing.
    static TMyDm dm;
    QString storeError;
    bool storeOpen = false;
    {
        // Deriving the store's key is a good part of start-up: it runs on its own thread while
        // the panels register, and ends before anything can read the store. The web engine starts
        // only after the window's first paint, with the first browser.
        std::thread opening([&] {
            QElapsedTimer took;
            took.start();
            storeOpen = dm.Open(dataDir + QStringLiteral("/User.db"),
                                TarselConfig::current().databasePassword, &storeError);
            StartupStepTook("store key derived and store opened", took.nsecsElapsed() / 1e6);
        });
        registerPanels();
        StartupStep("panels registered");
        opening.join();
    }
    StartupStep("store ready");
    MyDm = &dm;
    if (demo && storeOpen)
        demo->PrepareStore(dm);

    // A newer build, verified, is installed by a script once the window has closed normally.
    StartOneShot<TWebUpdateThread>(CurrentProgramUpdateInputs(), [] {
        if (FormTarsel)
            FormTarsel->close();
    });

    StartupStep("update worker started");
    TFormTarsel window;
    StartupStep("main window built");
    // The code boxes need the directory only once the user types into one.
    window.RunAfterFirstPaint(StartStockCodeDirectory);
    QObject::connect(&instance, &SingleInstance::wakeRequested, &window,
                     [&window] { PostMessage(&window, WM_MAIN_SHOW, 0); });
    // For the start-up benchmark: say when the window has first been painted.
    if (qEnvironmentVariableIsSet("TARSEL_STARTUP_PROBE") || StartupTraceOn())
        ReportFirstPaint(&window);
    if (demo) {
        MarkDemoWindow(&window);
        // The demo's folder goes with it (the normal end leaves through _Exit).
        window.setExitAction([&demo] {
            demo.reset();
            std::fflush(nullptr);
            std::_Exit(0);
        });
    }
    if (!request.screenshotsDir.isEmpty()) {
        // The same size for every picture, whatever the screen.
        window.resize(1440, 900);
        window.show();
        TourTabs(&window, request.screenshotsDir, [&window] { window.close(); });
    } else {
        window.showMaximized();
    }
    StartupStep("main window shown");

    // A store from a newer program opens read-only, with a sentence that says so.
    if (!storeOpen || !storeError.isEmpty())
        ShowErrorReport(storeError, &window);
    if (!lastCrash.isEmpty())
        ShowErrorReport(QStringLiteral("Tarsel 上次意外退出，崩溃报告保存在 %1。").arg(lastCrash), &window);

    return QApplication::exec();
}
