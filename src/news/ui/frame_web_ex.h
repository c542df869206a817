#pragma once

#include <QFrame>

class PaneInputFilter;
class QAction;
class QMenu;
class QWebEngineView;

// The full browser pane: its own context menu, a pop-up blocker, and every new window the page
// asks for loaded into this same pane. Scripts cannot close it; Ctrl+N does nothing.
class TFrameWebEx : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameWebEx(QWidget *parent = nullptr);

    // Sets the program's user agent, then navigates (an empty address navigates nowhere).
    void Go(const QString &address);

    QWebEngineView *MyWeb;
    // Items in this order; the home panel's tool bar clicks items 0 to 2 by index.
    QMenu *PopupMenu1;
    QAction *N1; // 刷新
    QAction *N2; // 后退
    QAction *N3; // 前进
    QAction *N4; // 复制
    QAction *N5; // 剪切
    QAction *N6; // 粘贴
    QAction *N7; // 全选

private:
    void syncHistoryItems();
    void menuClick(QAction *item);

    PaneInputFilter *m_input;
};

// Creates a full browser pane filling parent, named "WebEx<n>" after parent's control count,
// opens the address and returns its browser.
QWebEngineView *NewWebEx(QWidget *parent, const QString &address);

// The pane that holds a browser made by NewWebEx, or null.
TFrameWebEx *WebExOf(QWidget *browser);

// Puts child into parent so that it fills the parent (in the parent's layout when it has one).
void FillParent(QWidget *parent, QWidget *child);

// The parent's child controls (widgets, not windows), as a pane's name counts them.
int ControlCount(const QWidget *parent);
