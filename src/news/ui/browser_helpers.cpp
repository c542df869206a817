/*
 * Shows start-page HTML in a browser widget, or opens an address in a new top-level window with
 * its own web view.
 */
#include "browser_helpers.h"

#include "frame_web_ex.h"

#include <QWebEngineView>
#include <QWidget>

void ShowHtml(QWidget *browser, const QString &html)
{
    // Any widget that is not a QWebEngineView is left unchanged.
    if (auto *web = qobject_cast<QWebEngineView *>(browser))
        web->setHtml(html);
}

QWidget *OpenInIeWindow(const QString &address)
{
    auto *window = new QWidget(nullptr, Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setObjectName(QStringLiteral("TarselBrowserWindow"));
    QWebEngineView *web = NewWebEx(window, address);
    QObject::connect(web, &QWebEngineView::titleChanged, window, &QWidget::setWindowTitle);
    window->move(0, 0);
    window->resize(800, 600);
    window->show();
    return window;
}
