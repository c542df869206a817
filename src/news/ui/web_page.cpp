#include "web_page.h"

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
        if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus)
            load(BlankPage());
    });
}

QWebEngineView *FillPaneWithBrowser(QFrame *pane)
{
    pane->setFrameShape(QFrame::NoFrame);
    auto *layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *view = new QWebEngineView(pane);
    view->setObjectName(QStringLiteral("MyWeb"));
    view->setPage(new TarselWebPage(view));
    layout->addWidget(view);
    return view;
}
