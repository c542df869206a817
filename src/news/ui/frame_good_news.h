#pragma once

#include <QFrame>

class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QTabBar;
class QWebEngineView;
class TOwnServiceGuard;

// The "vad" tab: three pages of the own web service (rumours, selected reports, material) and
// a stock-code query.
class TFrameGoodNews : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameGoodNews(QWidget *parent = nullptr);

    // Builds the code box and the page pane, then shows "市场传闻".
    void Init();
    // Shows the page of one type (1 to 3 the tabs, 4 a query) for code (may be empty).
    void Go(int pageType, const QString &code);

    QTabBar *sTabControl1;
    QLineEdit *edtEx = nullptr;
    QPushButton *btnQuery;
    QWebEngineView *MyWeb = nullptr;
    TOwnServiceGuard *Guard = nullptr; // says why the page is empty

private:
    void queryClick();

    QHBoxLayout *m_tabRow;
};

extern TFrameGoodNews *FrameGoodNews;
