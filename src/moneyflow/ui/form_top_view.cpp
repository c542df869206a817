/*
 * A frameless window as wide as the primary screen and as tall as its available area, with a bar
 * holding a code box and buttons above the shared image panel. The two plain buttons check the
 * code before calling LoadSnapshot. Entries in the four menu buttons' menus call LoadSnapshot with
 * their tag and no check. The window borrows FrameImage from its parent, or creates a panel when
 * there is none. GiveBackImagePanel returns it once, from done or the destructor, whichever runs
 * first.
 */
#include "form_top_view.h"

#include "check_stock_code.h"
#include "code_edit.h"
#include "edit_ex.h"
#include "frame_image.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{

constexpr int kBarHeight = 31;

// A menu entry; tag is the snapshot type passed to LoadSnapshot.
struct MenuItem {
    const char *caption; // null: a separator
    int tag;
};

} // namespace

TFormTopView::TFormTopView(QWidget *parent) : QDialog(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FormTopView"));
    // Without a primary screen the window keeps its default geometry.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->geometry().x(), screen->geometry().y(), screen->geometry().width(),
                    screen->availableGeometry().height());

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    sPanel1 = new QFrame(this);
    sPanel1->setObjectName(QStringLiteral("sPanel1"));
    sPanel1->setFixedHeight(kBarHeight);
    m_layout->addWidget(sPanel1);

    auto *label = new QLabel(QStringLiteral("代码："), sPanel1);
    label->move(6, 8);
    edtEx = CreateCodeEdit(sPanel1, 42, 5, 120);

    auto button = [this](const char *name, const char *caption) {
        auto *b = new QToolButton(sPanel1);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(QString::fromUtf8(caption));
        b->setAutoRaise(true);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        return b;
    };
    sSpeedButton6 = button("sSpeedButton6", "超 赢");
    sSpeedButton2 = button("sSpeedButton2", "全 赢");
    sSpeedButton1 = button("sSpeedButton1", "大盘指数");
    sSpeedButton5 = button("sSpeedButton5", "超赢增减仓");
    sSpeedButton4 = button("sSpeedButton4", "超赢主力资金流向");
    sSpeedButton3 = button("sSpeedButton3", "全赢增减仓");
    // The & makes Q the quit button's mnemonic letter.
    sSpeedButton7 = button("sSpeedButton7", "退出&Q");
    connect(sSpeedButton6, &QToolButton::clicked, this, &TFormTopView::sSpeedButton6Click);
    connect(sSpeedButton2, &QToolButton::clicked, this, &TFormTopView::sSpeedButton2Click);
    connect(sSpeedButton7, &QToolButton::clicked, this, &TFormTopView::sSpeedButton7Click);

    auto menu = [this](const char *name, std::initializer_list<MenuItem> items) {
        auto *m = new QMenu(this);
        m->setObjectName(QString::fromLatin1(name));
        for (const MenuItem &item : items) {
            if (!item.caption) {
                m->addSeparator();
                continue;
            }
            QAction *a = m->addAction(QString::fromUtf8(item.caption));
            a->setData(item.tag);
            // Menu pictures need no code check: an empty box asks with an empty code.
            connect(a, &QAction::triggered, this, [this, tag = item.tag] { LoadSnapshot(edtEx->text(), tag); });
        }
        return m;
    };
    pm1 = menu("pm1", {{"上证指数", 3}, {"深证指数", 5}});
    pm2 = menu("pm2", {{"板块资金1日流入排名", 6},
                       {"板块资金1日流出排名", 7},
                       {nullptr, 0},
                       {"个股资金1日流入排名", 8},
                       {"个股资金1日流出排名", 9},
                       {"个股资金1日流入占比", 10},
                       {"个股资金1日流出占比", 11}});
    pm3 = menu("pm3", {{"超户1日增仓", 12},
                       {"超户1日减仓", 13},
                       {"大户1日增仓", 14},
                       {"大户1日减仓", 15},
                       {"中户1日增仓", 16},
                       {"中户1日减仓", 17},
                       {"散户1日增仓", 18},
                       {"散户1日减仓", 19}});
    pm4 = menu("pm4", {{"主力1日增仓", 20},
                       {"主力1日减仓", 21},
                       {"超户1日增仓", 22},
                       {"超户1日减仓", 23},
                       {"大户1日增仓", 24},
                       {"大户1日减仓", 25},
                       {"中户1日增仓", 26},
                       {"中户1日减仓", 27},
                       {"散户1日增仓", 28},
                       {"散户1日减仓", 29}});
    // InstantPopup opens the menu on any press, so these four buttons have no click action of
    // their own.
    for (auto [b, m] : {std::pair{sSpeedButton1, pm1}, std::pair{sSpeedButton5, pm3}, std::pair{sSpeedButton4, pm2},
                        std::pair{sSpeedButton3, pm4}}) {
        b->setMenu(m);
        b->setPopupMode(QToolButton::InstantPopup);
    }

    // Buttons start at 170 (42 + 120 + 8). Each gets its adjusted width plus 8, and x then
    // advances by that new width plus 4. For example, a 60-pixel button spans 170 to 238, and the
    // next one starts at 242.
    int x = 42 + 120 + 8;
    for (QToolButton *b : {sSpeedButton6, sSpeedButton2, sSpeedButton1, sSpeedButton5, sSpeedButton4, sSpeedButton3}) {
        b->adjustSize();
        b->setGeometry(x, 3, b->width() + 8, kBarHeight - 6);
        x += b->width() + 4;
    }
    // The quit button is only sized here; resizeEvent places it at the bar's right edge.
    sSpeedButton7->adjustSize();

    // Borrow the image panel that exists, or make one of our own.
    if (FrameImage) {
        OldParent = FrameImage->parentWidget();
        // OldParent is remembered so GiveBackImagePanel can return the panel to it.
        FrameImage->setParent(this);
        m_layout->addWidget(FrameImage);
        FrameImage->show();
    } else {
        CreateImagePanel(this);
    }
}

TFormTopView::~TFormTopView()
{
    GiveBackImagePanel();
}

void TFormTopView::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    // Placed again on every resize so the quit button follows the window's right edge.
    sSpeedButton7->setGeometry(width() - sSpeedButton7->width() - 12, 3, sSpeedButton7->width() + 8,
                               kBarHeight - 6);
}

void TFormTopView::CheckedLoad(int type)
{
    // An invalid code puts focus back in the code box and loads nothing.
    if (!CheckStockCode(edtEx->text(), this)) {
        edtEx->setFocus();
        return;
    }
    LoadSnapshot(edtEx->text(), type);
}

void TFormTopView::sSpeedButton6Click()
{
    CheckedLoad(1);
}

void TFormTopView::sSpeedButton2Click()
{
    CheckedLoad(2);
}

void TFormTopView::sSpeedButton7Click()
{
    // accept ends through done, which gives the image panel back.
    accept();
}

void TFormTopView::done(int result)
{
    GiveBackImagePanel();
    QDialog::done(result);
}

void TFormTopView::GiveBackImagePanel()
{
    // m_left makes the return happen once, whether reached from done, the destructor or both.
    if (m_left)
        return;
    m_left = true;
    // There is nothing to return when the panel is gone or no longer sits in this window.
    if (!FrameImage || FrameImage->window() != this)
        return;
    if (OldParent) {
        FrameImage->setParent(OldParent);
        if (OldParent->layout())
            OldParent->layout()->addWidget(FrameImage);
        FrameImage->show();
    } else {
        delete FrameImage; // clears the reference
    }
}

TFormTopView *ShowSnapshotViewer(const QString &code)
{
    auto *view = new TFormTopView;
    view->setAttribute(Qt::WA_DeleteOnClose);
    // Both closing and finishing lead to deletion, so the returned pointer is only good while the
    // window is open.
    QObject::connect(view, &QDialog::finished, view, &QObject::deleteLater);
    view->setWindowModality(Qt::ApplicationModal);
    view->edtEx->setText(code);
    view->show(); // modal without a nested event loop
    return view;
}
