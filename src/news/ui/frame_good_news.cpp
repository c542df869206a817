/*
 * Builds a panel with a tab row of three captions and a query button above a web pane that a
 * TOwnServiceGuard loads. The constructor builds the row; Init then adds the code box and the pane
 * and loads the first tab. Tab changes and queries both go through Go, which hands an address from
 * GoodNewsAddress to the guard, so Go needs Init to have run first.
 */
#include "frame_good_news.h"

#include "code_edit.h"
#include "edit_ex.h"

#include "check_stock_code.h"
#include "frame_web.h"
#include "own_service_guard.h"
#include "web_addresses.h"
#include "web_pane_rules.h"
#include "web_profile.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>
#include <QWebEngineView>

TFrameGoodNews *FrameGoodNews = nullptr;

TFrameGoodNews::TFrameGoodNews(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The tab row: the tabs at the left, the code box and "查询" at the right edge.
    m_tabRow = new QHBoxLayout;
    m_tabRow->setContentsMargins(0, 1, 3, 0);
    m_tabRow->setSpacing(5);
    sTabControl1 = new QTabBar(this);
    sTabControl1->setObjectName(QStringLiteral("sTabControl1"));
    sTabControl1->setStyleSheet(QStringLiteral("QTabBar::tab { min-width: 60px; height: 22px; }"));
    for (const char *caption : {"市场传闻", "精选报告", "高级资料"})
        sTabControl1->addTab(QString::fromUtf8(caption));
    m_tabRow->addWidget(sTabControl1);
    m_tabRow->addStretch(1);
    btnQuery = new QPushButton(QStringLiteral("查询"), this);
    btnQuery->setObjectName(QStringLiteral("btnQuery"));
    m_tabRow->addWidget(btnQuery);
    layout->addLayout(m_tabRow);

    connect(sTabControl1, &QTabBar::currentChanged, this,
            [this](int index) { Go(GoodNewsPageType(index), QString()); });
    connect(btnQuery, &QPushButton::clicked, this, &TFrameGoodNews::queryClick);
}

void TFrameGoodNews::Init()
{
    // The code-suggest box; the row's layout places it before "查询".
    edtEx = CreateCodeEdit(this, 0, 0, 110);
    edtEx->setObjectName(QStringLiteral("edtEx"));
    edtEx->setFixedWidth(110);
    edtEx->setToolTip(QStringLiteral("输入股票代码"));
    // Inserted at the button's index, so the box sits between the stretch and "查询".
    m_tabRow->insertWidget(m_tabRow->indexOf(btnQuery), edtEx);

    MyWeb = NewWeb(this, QString());
    // This pane allows scroll bars; text selection stays off.
    WebPaneOf(MyWeb)->setScrollBarsShown(true);
    Guard = new TOwnServiceGuard(MyWeb, GoodNewsPane());
    // Loads the page of tab 0.
    Go(GoodNewsPageType(0), QString());
}

void TFrameGoodNews::Go(int pageType, const QString &code)
{
    Guard->Go(GoodNewsAddress(pageType, code));
}

void TFrameGoodNews::queryClick()
{
    const QString code = edtEx ? edtEx->text() : QString();
    // A code that passes CheckStockCode opens the query page; any other reloads the current tab's
    // page.
    if (CheckStockCode(code, this))
        Go(kStockQueryPageType, code);
    else
        Go(GoodNewsPageType(sTabControl1->currentIndex()), QString());
}
