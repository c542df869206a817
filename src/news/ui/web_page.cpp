/*
 * Provides the page class behind every pane's browser, a short reason text for a failed load, and
 * a helper that fills a borderless pane with one such browser with page resting on. A failed load
 * goes to the pane's onLoadFailed handler or to the blank page. Every navigation passes
 * navigationFilter before the engine's own check.
 */
#include "web_page.h"

#include "page_rest.h"
#include "startup_trace.h"
#include "web_profile.h"

#include <QFrame>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEngineSettings>
#include <QWebEngineView>

TarselWebPage::TarselWebPage(QObject *parent) : QWebEnginePage(TarselWebProfile(), parent)
{
    // The engine's own error page would be a second navigation racing ours to the blank page.
    settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    connect(this, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
        if (info.status() != QWebEngineLoadingInfo::LoadFailedStatus)
            return;
        // With no handler, or when the blank page itself failed, the page loads the blank page.
        if (onLoadFailed && info.url() != BlankPage())
            onLoadFailed(info.url(), LoadFailureText(info));
        else
            load(BlankPage());
    });
}

bool TarselWebPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    if (navigationFilter && !navigationFilter(url, type, isMainFrame))
        return false;
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

QString LoadFailureText(const QWebEngineLoadingInfo &info)
{
    if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain)
        return QStringLiteral("HTTP %1").arg(info.errorCode());
    // The engine's network errors: its code (negative) and a text naming it.
    const int code = info.errorCode() > 0 ? -info.errorCode() : info.errorCode();
    const QString text = info.errorString().trimmed();
    if (code == -102 || text.contains(QLatin1String("CONNECTION_REFUSED")))
        return QStringLiteral("拒绝连接");
    if (code == -105 || text.contains(QLatin1String("NAME_NOT_RESOLVED")))
        return QStringLiteral("找不到主机");
    if (code == -7 || code == -118 || text.contains(QLatin1String("TIMED_OUT")))
        return QStringLiteral("超时");
    // An unknown error keeps the engine's own text; an empty one becomes a generic reason.
    return text.isEmpty() ? QStringLiteral("无法打开") : text;
}

QWebEngineView *FillPaneWithBrowser(QFrame *pane)
{
    pane->setFrameShape(QFrame::NoFrame);
    auto *layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *view = new QWebEngineView(pane);
    view->setObjectName(QStringLiteral("MyWeb"));
    view->setPage(new TarselWebPage(view));
    LetPageRestWhenHidden(view->page());
    layout->addWidget(view);
    StartupStep("first web view made");
    return view;
}
