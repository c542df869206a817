// fixture-server --root DIR [--port N] [--log FILE]
// Serves DIR on 127.0.0.1 for end-to-end runs of the real program. Prints
// "PORT <n>" as the first stdout line; logs one tab-separated line per request
// (method, target, header lines); exits cleanly on SIGTERM or SIGINT.

#include "fixture_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <cstdio>
#include <pthread.h>

namespace
{

QByteArray logLine(const RecordedRequest &request)
{
    QList<QByteArray> fields = {request.method, request.target};
    fields += request.headerLines;
    for (QByteArray &field : fields)
        field.replace('\t', ' '); // keep the columns unambiguous
    return fields.join('\t') + '\n';
}

} // namespace

int main(int argc, char **argv)
{
    // Block the signals before any thread exists so that every thread inherits
    // the mask and only sigwait() below receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    QCoreApplication app(argc, argv);
    QCommandLineParser cli;
    cli.setApplicationDescription("Serves a directory of canned HTTP replies on 127.0.0.1.");
    cli.addHelpOption();
    cli.addOption({"root", "Directory to serve.", "dir"});
    cli.addOption({"port", "Port to listen on (0: any free port).", "n", "0"});
    cli.addOption({"log", "Append one line per request to this file.", "file"});
    cli.process(app);

    const QString root = cli.value("root");
    if (root.isEmpty() || !QFileInfo(root).isDir()) {
        std::fprintf(stderr, "fixture-server: --root must name a directory\n");
        return 2;
    }
    bool portOk = false;
    const uint port = cli.value("port").toUInt(&portOk);
    if (!portOk || port > 65535) {
        std::fprintf(stderr, "fixture-server: bad --port\n");
        return 2;
    }

    QFile log;
    if (cli.isSet("log")) {
        log.setFileName(cli.value("log"));
        if (!log.open(QIODevice::WriteOnly | QIODevice::Append)) {
            std::fprintf(stderr, "fixture-server: cannot open log %s\n", qPrintable(log.fileName()));
            return 2;
        }
    }

    FixtureServer server;
    server.serveDirectory(QFileInfo(root).absoluteFilePath());
    if (log.isOpen()) {
        // Runs on the server thread only, one request at a time.
        server.setRequestObserver([&log](const RecordedRequest &request) {
            log.write(logLine(request));
            log.flush();
        });
    }
    if (!server.start(quint16(port))) {
        std::fprintf(stderr, "fixture-server: cannot listen on 127.0.0.1:%u\n", port);
        return 1;
    }
    std::printf("PORT %u\n", unsigned(server.port()));
    std::fflush(stdout);

    int received = 0;
    sigwait(&stopSignals, &received);
    server.stop();
    return 0;
}
