#include "web_panels.h"

#include "frame_good_news.h"
#include "frame_home.h"
#include "frame_web.h"
#include "own_service_guard.h"
#include "shell.h"
#include "web_addresses.h"
#include "web_profile.h"

#include <QWebEngineView>

namespace
{

// The main window lays out the panel a factory returns, so the factories only create it.

QWidget *createHome(QWidget *sheet)
{
    FrameHome = new TFrameHome(sheet);
    FrameHome->Init();
    return FrameHome;
}

QWidget *createGoodNews(QWidget *sheet)
{
    FrameGoodNews = new TFrameGoodNews(sheet);
    FrameGoodNews->Init();
    return FrameGoodNews;
}

QWidget *createInsider(QWidget *sheet)
{
    auto *pane = new TFrameWeb(sheet);
    // Links that would open a window open in the browser tab instead.
    pane->onNewWindow = [](const QUrl &url) {
        if (auto *web = qobject_cast<QWebEngineView *>(GetWeb()))
            web->load(url);
    };
    auto *guard = new TOwnServiceGuard(pane->MyWeb, InsiderPane());
    guard->Go(InsiderAddress());
    return pane;
}

} // namespace

void RegisterWebPanels()
{
    RegisterMainPanel(MainTab::Browse, createHome);
    RegisterMainPanel(MainTab::Vad, createGoodNews);
    RegisterLeftPanel(LeftTab::Insider, createInsider);
    Shell().homeBrowser = []() -> QWidget * { return FrameHome ? FrameHome->Browser() : nullptr; };
    Shell().navigateHome = [](const QString &address) {
        if (FrameHome)
            FrameHome->Open(address);
    };
}
