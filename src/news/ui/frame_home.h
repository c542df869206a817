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

    // Builds the tool bar over a blank pane; the browser and the home page follow the first paint.
    void Init();
    // The pane's browser, built now if the first paint has not come yet.
    QWebEngineView *Browser();
    // Opens the address here; asked before the first paint, it takes the home page's place.
    void Open(const QString &address);
    // The start page ([Web] Home=local, the default), or the public site's page (Home=site).
    void ShowHomePage();
    TStartPageView *StartPage()
    {
        Browser();
        return m_start;
    }

    QToolBar *sToolBar1;
    QToolButton *btnBack;    // Tag 1
    QToolButton *btnForward; // Tag 2
    QToolButton *btnRefresh; // Tag 0
    QToolButton *btnHome;    // 导航
    QToolButton *btnHelp;    // 帮助
    QLineEdit *edtSearch;
    QToolButton *btnSearch; // 百度一下

    QWebEngineView *MyWeb = nullptr; // null until Browser()

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    // Clicks the pane's menu item at the button's Tag; a disabled item does nothing.
    void menuButtonClick(QToolButton *button);
    void searchClick();

    TFrameWebEx *m_pane = nullptr;
    QWidget *m_blank = nullptr; // the page's white until the browser is built
    TStartPageView *m_start = nullptr;
    bool m_hidden = false;      // hidden after being shown
    bool m_homePending = false; // ShowHomePage waits for the first paint
};

extern TFrameHome *FrameHome;
