#pragma once

#include <QPoint>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QAction;
class QActionGroup;
class QMenu;
class QTimer;
class QToolButton;
class QWebEngineView;

// The small message window that announces new blog passages: borderless, a tool window without a
// task-bar button, kept in front unless the user says otherwise, see-through as its menu sets it,
// shrinking to a one-line strip while the cursor is away if asked to. It is moved by a press
// anywhere on it and resized from a 3-pixel band along every edge. Newest message first. Closing
// it hides it; the next message shows it again. Its place, size and choices are stored settings.
class TFormMsg : public QWidget
{
    Q_OBJECT
public:
    explicit TFormMsg(QWidget *parent = nullptr);
    ~TFormMsg() override; // stores place and size

    // Shows a message (HTML): the first one makes the page, later ones go before the others.
    void AddMessage(const QString &html);
    // Scrolls the page: 1 by its whole height, 2 one page down, 3 one page up.
    void ScrollWeb(int how);
    // One tick of the auto-shrink timer.
    void Timer1Timer();
    // Where the cursor is on the screen; tests replace it. Nothing: leave the window as it is.
    std::function<std::optional<QPoint>()> cursorPosition;

    int oWidth = 0; // last full (not shrunk) size
    int oHeight = 0;
    bool shrunk() const { return m_webTop != kWebTop; }
    bool pageReady() const { return m_pageReady; }
    int alpha() const { return m_alpha; }

    QToolButton *btnMenu;
    QToolButton *btnUp;
    QToolButton *btnDown;
    QToolButton *btnClose;
    QWebEngineView *MyWeb;
    QTimer *Timer1;
    QMenu *pm;
    QAction *N1;                 // 自动收缩紧
    QMenu *N2;                   // 透明度
    QList<QAction *> alphaItems; // N11 ... N21, Tag in data()
    QAction *N4;                 // 保持在其它窗口前
    QAction *N5;                 // 不在前端显示

protected:
    void resizeEvent(QResizeEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;

private:
    static constexpr int kWebTop = 21;
    void N1Click();
    void AlphaClick(QAction *item);
    void FrontClick();
    void SetStayInFront(bool front);
    void ShowMenu();
    void LayoutControls();

    int m_webTop = kWebTop;
    int m_alpha = 255;
    bool m_pageStarted = false;
    bool m_pageReady = false;
    QStringList m_waiting; // messages that came before the first page was ready
};

// The one pop-up window, null until the first message (and again after shutdown).
extern TFormMsg *FormMsg;

// Shows a message (HTML) in the pop-up, creating it on first use and showing it when hidden.
void ShowPopupMessage(const QString &html);
// Destroys the pop-up (storing its place and size) if it exists.
void DestroyPopupWindow();
// Installs the two entries into the shell.
void RegisterMessagePopup();
