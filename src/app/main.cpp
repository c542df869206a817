#include "app_title.h"
#include "config.h"
#include "error_report.h"
#include "http_fetch.h"
#include "main_window.h"
#include "store.h"

#include <QApplication>
#include <QDir>

int main(int argc, char *argv[])
{
    QApplication::setApplicationName(QStringLiteral("tarsel"));
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QString::fromUtf8(kAppTitle));
    QApplication::setStyle(QStringLiteral("Fusion"));

    TarselConfig::install(TarselConfig::load(TarselConfig::defaultIniPath()));
    const QString dataDir = TarselConfig::dataDir();
    UseCookieFile(dataDir + QStringLiteral("/cookies.txt"));

    // Without a store the program still runs: every read then finds nothing.
    static TMyDm dm;
    MyDm = &dm;
    QString error;
    const bool storeOpen = dm.Open(dataDir + QStringLiteral("/User.db"), TarselConfig::current().databasePassword,
                                   &error);

    TFormTarsel window;
    window.showMaximized();
    if (!storeOpen)
        ShowErrorReport(error, &window);

    const int rc = QApplication::exec();
    SaveCookies();
    dm.Disconnect();
    return rc;
}
