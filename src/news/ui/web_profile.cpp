/*
 * Builds one web-engine profile the first time it is asked for and shares it between all panes,
 * with storage, cache, persistent cookies and the user agent set on it; small helpers turn typed
 * text into a URL and load it into a view.
 */
#include "web_profile.h"

#include "config.h"
#include "http_fetch.h"
#include "startup_trace.h"

#include <QCoreApplication>
#include <QDir>
#include <QWebEngineProfile>
#include <QWebEngineView>

QWebEngineProfile *TarselWebProfile()
{
    // A function-local static, so the lambda runs once even when the first calls come at the same
    // time; the application object owns the profile and deletes it at shutdown.
    static QWebEngineProfile *profile = [] {
        auto *p = new QWebEngineProfile(QStringLiteral("Tarsel"), QCoreApplication::instance());
        const QString root = TarselConfig::dataDir() + QStringLiteral("/web");
        QDir().mkpath(root);
        p->setPersistentStoragePath(root);
        p->setCachePath(root + QStringLiteral("/cache"));
        p->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
        p->setHttpUserAgent(QString::fromLatin1(kTarselUserAgent));
        StartupStep("web-engine profile made");
        return p;
    }();
    return profile;
}

void ApplyTarselUserAgent()
{
    TarselWebProfile()->setHttpUserAgent(QString::fromLatin1(kTarselUserAgent));
}

QUrl BlankPage()
{
    return QUrl(QStringLiteral("about:blank"));
}

QUrl BrowserUrl(const QString &address)
{
    return QUrl::fromUserInput(address.trimmed());
}

void Navigate(QWebEngineView *web, const QString &address)
{
    // Text of blanks only counts as empty.
    if (web && !address.trimmed().isEmpty())
        web->load(BrowserUrl(address));
}
