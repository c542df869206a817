/*
 * Shows the start figures in a browser and keeps them current. A worker sends patches, which are
 * moved onto the UI thread and applied to m_figures. A 150 ms single-shot timer turns a burst of
 * patches into one render. The first render loads the whole page with setHtml; after that load
 * finishes, later renders swap only the body by script. The navigation filter tracks whether our
 * page is the one in the browser, and the worker runs only while the page is showing and visible.
 */
#include "start_page_view.h"

#include "browser_helpers.h"
#include "shell.h"
#include "start_page_html.h"
#include "start_page_thread.h"
#include "startup_trace.h"
#include "ui_thread_call.h"
#include "web_page.h"
#include "worker_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QWebEngineScript>
#include <QWebEngineView>

namespace
{

// Sections arrive one after another within a second or two; one render for all of them keeps
// the page from flickering.
constexpr int kRenderDelayMs = 150;

void openTab(const QString &tab)
{
    if (tab == QLatin1String("blog")) {
        ShowBlogList();
        return;
    }
    // Any other tab name, an unknown one included, opens the data tab.
    const MainTab target = tab == QLatin1String("live")    ? MainTab::Live
                           : tab == QLatin1String("money") ? MainTab::Money
                           : tab == QLatin1String("bbd")   ? MainTab::TarselK
                                                           : MainTab::Data;
    if (Shell().showMainTab)
        Shell().showMainTab(target, true);
}

} // namespace

TStartPageView::TStartPageView(QWebEngineView *web, int periodMs) : QObject(web), m_web(web)
{
    m_renderTimer = new QTimer(this);
    m_renderTimer->setSingleShot(true);
    m_renderTimer->setInterval(kRenderDelayMs);
    connect(m_renderTimer, &QTimer::timeout, this, &TStartPageView::render);

    connect(web, &QWebEngineView::loadFinished, this, [this](bool ok) {
        // Only a successful load of our own page, after the filter has cleared its pending flag,
        // turns on in-place updates; any other finished load makes the next render a full reload.
        m_pageLoaded = ok && m_showing && !m_ownLoadPending;
        if (m_pageLoaded)
            StartupStep("start page loaded in the browser");
        if (m_pageLoaded)
            render(); // figures that arrived while the page was loading
    });
    if (auto *page = qobject_cast<TarselWebPage *>(web->page()))
        page->navigationFilter = [this](const QUrl &url, QWebEnginePage::NavigationType type, bool main) {
            return filterNavigation(url, int(type), main);
        };

    // A patch that arrives after this view is gone is dropped through the guarded pointer.
    QPointer<TStartPageView> self(this);
    m_worker = new TStartPageThread(
        [self](TStartPageThread::Patch patch) {
            RunOnUiThread([self, patch = std::move(patch)] {
                if (self)
                    self->apply(patch);
            });
        },
        periodMs);
    m_worker->Start();
    RegisterWorker(WorkerSlot::StartPage, m_worker);
}

TStartPageView::~TStartPageView()
{
    // The worker is stopped only if it is still the one in the slot; if shutdown already cleared
    // or replaced it, it is left alone.
    if (RegisteredWorker(WorkerSlot::StartPage) == m_worker) {
        RegisterWorker(WorkerSlot::StartPage, nullptr);
        StopWorker(m_worker);
    }
}

void TStartPageView::Show()
{
    m_showing = true;
    render();
    updateWorker();
}

void TStartPageView::SetVisible(bool visible)
{
    m_visible = visible;
    updateWorker();
}

bool TStartPageView::Refreshing() const
{
    return m_worker && m_worker->IsRunning();
}

void TStartPageView::updateWorker()
{
    if (!m_worker || RegisteredWorker(WorkerSlot::StartPage) != m_worker)
        return; // stopped at shutdown
    const bool run = m_showing && m_visible;
    if (run && !m_worker->IsRunning())
        m_worker->Run();
    else if (!run && m_worker->IsRunning())
        m_worker->Stop();
}

void TStartPageView::apply(const std::function<void(StartFigures &)> &patch)
{
    patch(m_figures);
    // Once any patch sets updated, render treats an empty live-news list as a real answer.
    if (!m_figures.updated.isEmpty())
        m_cycleDone = true;
    // A running timer is not restarted, so a steady stream of patches still renders at most 150 ms
    // after the first one.
    if (m_showing && !m_renderTimer->isActive())
        m_renderTimer->start();
}

void TStartPageView::render()
{
    if (!m_web || !m_showing)
        return;
    StartFigures figures = m_figures;
    const QList<StartNewsItem> live = liveNews ? liveNews() : QList<StartNewsItem>();
    const QString liveFailure =
        !live.isEmpty() ? QString() : (liveNewsFailure ? liveNewsFailure() : StartLiveNewsFailure());
    // Rows from the live panel come first; with none, its failure line is used; an empty list is
    // shown only after a full cycle.
    if (!live.isEmpty())
        figures.liveNews.Set(live);
    else if (!liveFailure.isEmpty())
        figures.liveNews.Fail(liveFailure);
    else if (m_cycleDone)
        figures.liveNews.Set({});
    m_html = BuildStartPage(figures);
    if (m_pageLoaded) {
        // A refresh replaces the body in place: no history entry, and the reader keeps his place.
        const qsizetype from = m_html.indexOf(QLatin1String("<body>")) + 6;
        const qsizetype to = m_html.lastIndexOf(QLatin1String("</body>"));
        const QString body = m_html.mid(from, to - from);
        // Wrapping the body in a one-element JSON array lets the JSON encoder escape quotes,
        // backslashes and line breaks into a valid script literal.
        const QString literal =
            QString::fromUtf8(QJsonDocument(QJsonArray{body}).toJson(QJsonDocument::Compact));
        m_web->page()->runJavaScript(QStringLiteral("document.body.innerHTML=%1[0];").arg(literal),
                                     QWebEngineScript::ApplicationWorld);
        return;
    }
    // This marks the data: navigation caused by setHtml as ours, so the filter lets it through
    // without changing the showing state.
    m_ownLoadPending = true;
    ShowHtml(m_web, m_html);
}

bool TStartPageView::filterNavigation(const QUrl &url, int type, bool isMainFrame)
{
    if (url.scheme() == QLatin1String("tarsel")) {
        const StartLink link = ParseStartLink(url);
        if (link.kind == StartLink::Stock)
            OpenStockSearch(link.value);
        else if (link.kind == StartLink::Tab)
            openTab(link.value);
        return false;
    }
    if (!isMainFrame)
        return true;
    const bool ownScheme = url.scheme() == QLatin1String("data") || url.scheme() == QLatin1String("about");
    if (m_ownLoadPending && ownScheme) {
        m_ownLoadPending = false;
        return true;
    }
    if (ownScheme) {
        // Our own page again (setHtml, or back to it in the history).
        if (type == QWebEnginePage::NavigationTypeBackForward && !m_showing) {
            m_showing = true;
            m_pageLoaded = false;
            updateWorker();
            m_renderTimer->start();
        }
        return true;
    }
    // Leaving for another page: the refresh must not pull the reader back.
    m_showing = false;
    m_pageLoaded = false;
    updateWorker();
    return true;
}
