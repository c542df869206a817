#pragma once

#include <QFrame>

#include <functional>

class QAction;
class QMenu;
class QUrl;
class QWebEngineView;

// The plain page pane: only "刷新" in its menu, no text selection and no scroll bars unless a
// panel allows them. New windows that the user's click asks for go to onNewWindow when a panel
// sets it, else to a separate browser window; script-made pop-ups are dropped.
class TFrameWeb : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameWeb(QWidget *parent = nullptr);

    // Sets the program's user agent, then navigates (an empty address navigates nowhere).
    void Go(const QString &address);

    void setTextSelectable(bool selectable);
    void setScrollBarsShown(bool shown);

    std::function<void(const QUrl &)> onNewWindow;

    QWebEngineView *MyWeb;
    QMenu *PopupMenu1;
    QAction *N1; // 刷新
};

// Keeps the user from selecting text on any page the view shows.
void DisableTextSelection(QWebEngineView *view);

// Creates a plain page pane filling parent, opens the address and returns its browser.
QWebEngineView *NewWeb(QWidget *parent, const QString &address);

// The pane that holds a browser made by NewWeb, or null.
TFrameWeb *WebPaneOf(QWidget *browser);
