#include "web_page.h"

#include "web_profile.h"

#include <QWebEngineLoadingInfo>
#include <QWebEngineSettings>

TarselWebPage::TarselWebPage(QObject *parent) : QWebEnginePage(TarselWebProfile(), parent)
{
    // The engine's own error page would be a second navigation racing ours to the blank page.
    settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    connect(this, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
        if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus)
            load(BlankPage());
    });
}
