/*
 * Makes failed loads of the own web service show a local notice page in the browser, and handles
 * the notice's "tarsel:" links. The constructor hooks the TarselWebPage's load-failure and
 * navigation callbacks. Go remembers each address before loading it, so that retry can open it
 * again. showNotice keeps the HTML it puts in the browser.
 */
#include "own_service_guard.h"

#include "browser_helpers.h"
#include "config.h"
#include "shell.h"
#include "web_page.h"
#include "web_profile.h"

#include <QWebEngineView>

TOwnServiceGuard::TOwnServiceGuard(QWebEngineView *web, OwnServicePane pane)
    : QObject(web), m_web(web), m_pane(std::move(pane))
{
    auto *page = qobject_cast<TarselWebPage *>(web->page());
    if (!page)
        return;
    // A failure under the configured service base gets the notice with its reason; any other
    // failed address goes to the blank page, as TarselWebPage would do by itself.
    page->onLoadFailed = [this](const QUrl &url, const QString &why) {
        const QString base = TarselConfig::current().ownServiceBase;
        const QString address = url.toString();
        if (!base.isEmpty() && address.startsWith(base))
            showNotice(address, why);
        else if (m_web)
            m_web->load(BlankPage());
    };
    page->navigationFilter = [this](const QUrl &url, QWebEnginePage::NavigationType, bool) {
        return filter(url);
    };
}

void TOwnServiceGuard::Go(const QString &address)
{
    m_last = address;
    // With no address or no service, the notice shows with an empty address and reason, but m_last
    // still keeps the address for a retry.
    if (address.isEmpty() || !HasOwnService()) {
        showNotice(QString(), QString());
        return;
    }
    m_noticeShown = false;
    ApplyTarselUserAgent();
    Navigate(m_web, address);
}

void TOwnServiceGuard::showNotice(const QString &address, const QString &why)
{
    m_noticeShown = true;
    m_notice = OwnServiceNoticeHtml(m_pane, address, why);
    ShowHtml(m_web, m_notice);
}

bool TOwnServiceGuard::filter(const QUrl &url)
{
    if (url.scheme() != QLatin1String("tarsel"))
        return true;
    if (url.path() == QLatin1String("retry")) {
        if (onRetry)
            onRetry();
        else
            Go(m_last);
    } else if (url.path() == QLatin1String("health") && Shell().showSourceHealth && m_web) {
        Shell().showSourceHealth(m_web->window());
    }
    // Every tarsel link is cancelled, unknown paths included, so the browser never tries to load
    // that scheme.
    return false;
}
