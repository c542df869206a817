#include "frame_web_ex.h"

#include "pane_input_filter.h"
#include "web_page.h"
#include "web_pane_rules.h"
#include "web_profile.h"

#include <QAction>
#include <QLayout>
#include <QMenu>
#include <QVBoxLayout>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineView>

namespace
{

QAction *addItem(QMenu *menu, const char *name, const QString &caption, int tag)
{
    QAction *item = menu->addAction(caption);
    item->setObjectName(QString::fromLatin1(name));
    item->setData(tag);
    return item;
}

// The editing item's tag names the browser command it stands for.
QWebEnginePage::WebAction editActionOfTag(int tag)
{
    switch (tag) {
    case 11:
        return QWebEnginePage::Cut;
    case 12:
        return QWebEnginePage::Copy;
    case 13:
        return QWebEnginePage::Paste;
    case 17:
        return QWebEnginePage::SelectAll;
    default:
        return QWebEnginePage::NoWebAction;
    }
}

} // namespace

TFrameWebEx::TFrameWebEx(QWidget *parent) : QFrame(parent)
{
    MyWeb = FillPaneWithBrowser(this);
    m_input = new PaneInputFilter(MyWeb);

    PopupMenu1 = new QMenu(this);
    N1 = addItem(PopupMenu1, "N1", QStringLiteral("刷新"), 3);
    N2 = addItem(PopupMenu1, "N2", QStringLiteral("后退"), 1);
    N3 = addItem(PopupMenu1, "N3", QStringLiteral("前进"), 2);
    PopupMenu1->addSeparator();
    N4 = addItem(PopupMenu1, "N4", QStringLiteral("复制"), 12);
    N5 = addItem(PopupMenu1, "N5", QStringLiteral("剪切"), 11);
    N6 = addItem(PopupMenu1, "N6", QStringLiteral("粘贴"), 13);
    PopupMenu1->addSeparator();
    N7 = addItem(PopupMenu1, "N7", QStringLiteral("全选"), 17);
    for (QAction *item : {N1, N2, N3, N4, N5, N6, N7})
        connect(item, &QAction::triggered, this, [this, item] { menuClick(item); });

    // Our menu replaces every menu of the engine's own.
    MyWeb->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(MyWeb, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu1->popup(MyWeb->mapToGlobal(pos)); });

    QWebEnginePage *page = MyWeb->page();
    connect(page->action(QWebEnginePage::Back), &QAction::changed, this, &TFrameWebEx::syncHistoryItems);
    connect(page->action(QWebEnginePage::Forward), &QAction::changed, this, &TFrameWebEx::syncHistoryItems);
    // Menu clicks disable an item by hand; every navigation sets both again from the history.
    connect(page, &QWebEnginePage::urlChanged, this, &TFrameWebEx::syncHistoryItems);
    connect(page, &QWebEnginePage::loadFinished, this, &TFrameWebEx::syncHistoryItems);
    syncHistoryItems();

    // New windows stay in this pane, and only right after the user's own click or key press:
    // the engine's notion of a user gesture lasts seconds, ours one.
    connect(page, &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest &request) {
        if (!PopupAllowed(m_input->lastInputMs(), PaneInputFilter::nowMs()))
            return;
        if (!request.requestedUrl().isEmpty())
            MyWeb->load(request.requestedUrl());
    });
    // windowCloseRequested is left unconnected: a script's window.close leaves the pane as it is.
}

void TFrameWebEx::Go(const QString &address)
{
    // Page scripts cannot raise floating-point exceptions in the program: they are all masked
    // by default on this platform, so there is no control word to set here.
    ApplyTarselUserAgent();
    Navigate(MyWeb, address);
}

void TFrameWebEx::syncHistoryItems()
{
    N2->setEnabled(MyWeb->page()->action(QWebEnginePage::Back)->isEnabled());
    N3->setEnabled(MyWeb->page()->action(QWebEnginePage::Forward)->isEnabled());
}

void TFrameWebEx::menuClick(QAction *item)
{
    QWebEnginePage *page = MyWeb->page();
    if (item == N1) {
        page->triggerAction(QWebEnginePage::Reload);
    } else if (item == N2) {
        N2->setEnabled(false);
        page->triggerAction(QWebEnginePage::Back);
    } else if (item == N3) {
        N3->setEnabled(false);
        page->triggerAction(QWebEnginePage::Forward);
    } else {
        const QWebEnginePage::WebAction command = editActionOfTag(item->data().toInt());
        if (command != QWebEnginePage::NoWebAction && page->action(command)->isEnabled())
            page->triggerAction(command);
    }
}

int ControlCount(const QWidget *parent)
{
    int count = 0;
    for (const QObject *child : parent->children()) {
        const auto *widget = qobject_cast<const QWidget *>(child);
        if (widget && !widget->isWindow())
            ++count;
    }
    return count;
}

void FillParent(QWidget *parent, QWidget *child)
{
    if (!parent->layout()) {
        auto *layout = new QVBoxLayout(parent);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    parent->layout()->addWidget(child);
}

QWebEngineView *NewWebEx(QWidget *parent, const QString &address)
{
    const QString name = WebExName(ControlCount(parent));
    auto *pane = new TFrameWebEx(parent);
    pane->setObjectName(name);
    FillParent(parent, pane);
    pane->Go(address);
    return pane->MyWeb;
}

TFrameWebEx *WebExOf(QWidget *browser)
{
    for (QWidget *w = browser; w; w = w->parentWidget()) {
        if (auto *pane = qobject_cast<TFrameWebEx *>(w))
            return pane;
    }
    return nullptr;
}
