/*
 * Provides the plain browser pane: a custom menu with reload only, scroll bars hidden, and a
 * script that blocks text selection. The script runs in the application world at document ready,
 * in every frame. User-initiated new-window requests go to onNewWindow when set, otherwise to a
 * separate window. NewWeb places a pane in a parent and navigates; WebPaneOf walks up from a
 * browser to its pane.
 */
#include "frame_web.h"

#include "browser_helpers.h"
#include "frame_web_ex.h"
#include "pane_input_filter.h"
#include "web_page.h"
#include "web_profile.h"

#include <QAction>
#include <QMenu>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace
{

// The script is looked up and removed by this name, which keeps at most one copy in a page.
const QString kNoSelectScript = QStringLiteral("TarselNoTextSelect");

// Runs in its own world, so page scripts can neither see nor undo it.
QWebEngineScript noTextSelectScript()
{
    QWebEngineScript script;
    script.setName(kNoSelectScript);
    script.setInjectionPoint(QWebEngineScript::DocumentReady);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    // Sub-frames get the script as well, so text in embedded frames cannot be selected either.
    script.setRunsOnSubFrames(true);
    // The style goes into the head, or into the root element when the document has no head.
    script.setSourceCode(QStringLiteral("(function(){var s=document.createElement('style');"
                                        "s.textContent='*{-webkit-user-select:none;user-select:none}';"
                                        "(document.head||document.documentElement).appendChild(s);})();"));
    return script;
}

} // namespace

TFrameWeb::TFrameWeb(QWidget *parent) : QFrame(parent)
{
    MyWeb = FillPaneWithBrowser(this);
    new PaneInputFilter(MyWeb); // swallows Ctrl+N

    PopupMenu1 = new QMenu(this);
    N1 = PopupMenu1->addAction(QStringLiteral("刷新"));
    N1->setObjectName(QStringLiteral("N1"));
    connect(N1, &QAction::triggered, this, [this] { MyWeb->page()->triggerAction(QWebEnginePage::Reload); });
    MyWeb->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(MyWeb, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu1->popup(MyWeb->mapToGlobal(pos)); });

    // These are the defaults; a panel may call either setter again to allow selection or scroll
    // bars.
    setTextSelectable(false);
    setScrollBarsShown(false);

    connect(MyWeb->page(), &QWebEnginePage::newWindowRequested, this,
            [this](QWebEngineNewWindowRequest &request) {
                // Script-made pop-ups and requests without an address are dropped.
                if (!request.isUserInitiated() || request.requestedUrl().isEmpty())
                    return;
                if (onNewWindow)
                    onNewWindow(request.requestedUrl());
                else
                    OpenInIeWindow(request.requestedUrl().toString(QUrl::FullyEncoded));
            });
}

void TFrameWeb::Go(const QString &address)
{
    // Page scripts cannot raise floating-point exceptions in the program: they are all masked
    // by default on this platform, so there is no control word to set here.
    ApplyTarselUserAgent();
    Navigate(MyWeb, address);
}

void TFrameWeb::setTextSelectable(bool selectable)
{
    QWebEngineScriptCollection &scripts = MyWeb->page()->scripts();
    // Every existing copy is removed first, so repeated calls never stack the script.
    for (const QWebEngineScript &s : scripts.find(kNoSelectScript))
        scripts.remove(s);
    if (!selectable)
        scripts.insert(noTextSelectScript());
}

void DisableTextSelection(QWebEngineView *view)
{
    QWebEngineScriptCollection &scripts = view->page()->scripts();
    // Unlike setTextSelectable, this only adds the script when it is absent and never removes it.
    if (scripts.find(kNoSelectScript).isEmpty())
        scripts.insert(noTextSelectScript());
}

void TFrameWeb::setScrollBarsShown(bool shown)
{
    MyWeb->page()->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, shown);
}

QWebEngineView *NewWeb(QWidget *parent, const QString &address)
{
    auto *pane = new TFrameWeb(parent);
    // FillParent adds a zero-margin layout when the parent has none.
    FillParent(parent, pane);
    pane->Go(address);
    return pane->MyWeb;
}

TFrameWeb *WebPaneOf(QWidget *browser)
{
    // The walk starts at the browser itself and returns null when no ancestor is a pane.
    for (QWidget *w = browser; w; w = w->parentWidget()) {
        if (auto *pane = qobject_cast<TFrameWeb *>(w))
            return pane;
    }
    return nullptr;
}
