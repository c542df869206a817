#pragma once

#include "start_figures.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QTimer;
class QWebEngineView;
class TStartPageThread;

// Keeps the start page in a browser: the figures as they arrive, shown with setHtml, and a worker
// that refreshes them every minute while the page is visible and not at all while it is hidden.
// The page's own links ("tarsel:…") open the matching panel; news links load in the same pane.
class TStartPageView : public QObject
{
    Q_OBJECT
public:
    // periodMs: how often the worker refreshes (tests shorten it).
    explicit TStartPageView(QWebEngineView *web, int periodMs = 60000);
    ~TStartPageView() override; // stops the worker

    // Shows the page (as far as the figures have arrived) and refreshes while visible.
    void Show();
    // The pane is visible or hidden (its tab, the window); hidden pauses the refresh.
    void SetVisible(bool visible);
    bool Showing() const { return m_showing; }
    const StartFigures &Figures() const { return m_figures; }
    QString Html() const { return m_html; } // the last page handed to the browser
    bool Refreshing() const;

    // The live-news rows of the 直播 tab, newest first (time, title, source, address); set by
    // whoever owns that list, read at every render.
    std::function<QList<StartNewsItem>()> liveNews;
    // The 直播 panel's own line while every one of its sources fails ("" otherwise); unset, the
    // original sites' health is asked.
    std::function<QString()> liveNewsFailure;

private:
    void apply(const std::function<void(StartFigures &)> &patch);
    void render();
    void updateWorker();
    bool filterNavigation(const QUrl &url, int type, bool isMainFrame);

    QPointer<QWebEngineView> m_web;
    StartFigures m_figures;
    QString m_html;
    TStartPageThread *m_worker = nullptr;
    QTimer *m_renderTimer;
    bool m_showing = false;
    bool m_visible = true;
    bool m_cycleDone = false;
    bool m_ownLoadPending = false; // the next main-frame navigation is our setHtml
    bool m_pageLoaded = false;     // our page is in the browser: refresh its body in place
};
