#pragma once

#include <QFrame>

class QLineEdit;
class QToolBar;
class QToolButton;
class QWebEngineView;
class TFrameWebEx;
class TStartPageView;

// The "浏览" tab: a tool bar over a full browser pane. Other panels open addresses here
// through GetWeb and OpenInBrowser.
class TFrameHome : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameHome(QWidget *parent = nullptr);

    // Builds the pane with an empty address; the home page follows the window's first paint.
    void Init();
    // The start page ([Web] Home=local, the default), or the public site's page (Home=site).
    void ShowHomePage();
    TStartPageView *StartPage() const { return m_start; }

    QToolBar *sToolBar1;
    QToolButton *btnBack;    // Tag 1
    QToolButton *btnForward; // Tag 2
    QToolButton *btnRefresh; // Tag 0
    QToolButton *btnHome;    // 导航
    QToolButton *btnHelp;    // 帮助
    QLineEdit *edtSearch;
    QToolButton *btnSearch; // 百度一下

    QWebEngineView *MyWeb = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    // Clicks the pane's menu item at the button's Tag; a disabled item does nothing.
    void menuButtonClick(QToolButton *button);
    void searchClick();

    TFrameWebEx *m_pane = nullptr;
    TStartPageView *m_start = nullptr;
    bool m_homePending = false; // ShowHomePage waits for the first paint
};

extern TFrameHome *FrameHome;
