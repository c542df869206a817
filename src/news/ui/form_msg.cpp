/*
 * Builds and runs the message pop-up: a frameless tool window with four small buttons over a web
 * view. It also has a one-second timer that shrinks it to a strip when the cursor leaves, and a
 * menu whose auto-shrink, opacity and stay-in-front choices are saved as settings when picked. The
 * first AddMessage makes the page with setHtml; messages that arrive before its loadFinished wait
 * in m_waiting and are then inserted by script, newest on top. Presses hand moving and resizing to
 * the window system, chosen by MsgBorderHit. ShowPopupMessage keeps one instance in FormMsg,
 * created on demand.
 */
#include "form_msg.h"

#include "form_msg_rules.h"
#include "frame_web.h"
#include "pane_input_filter.h"
#include "setting_class.h"
#include "shell.h"
#include "store.h"
#include "web_profile.h"

#include <QActionGroup>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QWindow>

#include <utility>

TFormMsg *FormMsg = nullptr;

namespace
{

// Buttons are 18×18 at y 2; LayoutControls keeps the close button 4 pixels from the right edge.
constexpr int kButtonSize = 18;
constexpr int kButtonTop = 2;

// The form's own four pictures: page up, page down, menu, close.
QIcon picture(int index)
{
    // Indexes 0 to 3 pick these in order.
    static const QStyle::StandardPixmap pixmaps[] = {QStyle::SP_ArrowUp, QStyle::SP_ArrowDown,
                                                     QStyle::SP_FileDialogListView,
                                                     QStyle::SP_TitleBarCloseButton};
    return QApplication::style()->standardIcon(pixmaps[index]);
}

QToolButton *button(QWidget *parent, int left, int pictureIndex, const QString &tip)
{
    auto *b = new QToolButton(parent);
    b->setGeometry(left, kButtonTop, kButtonSize, kButtonSize);
    b->setIcon(picture(pictureIndex));
    b->setIconSize(QSize(14, 14));
    b->setAutoRaise(true);
    b->setToolTip(tip);
    // A click never takes focus, which fits a window shown without activating.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// Maps a hit to its resize cursor: top-left and bottom-right share one diagonal, top-right and
// bottom-left the other, and Client keeps the arrow.
Qt::CursorShape cursorFor(MsgHit hit)
{
    switch (hit) {
    case MsgHit::Left:
    case MsgHit::Right:
        return Qt::SizeHorCursor;
    case MsgHit::Top:
    case MsgHit::Bottom:
        return Qt::SizeVerCursor;
    case MsgHit::TopLeft:
    case MsgHit::BottomRight:
        return Qt::SizeFDiagCursor;
    case MsgHit::TopRight:
    case MsgHit::BottomLeft:
        return Qt::SizeBDiagCursor;
    case MsgHit::Client:
        break;
    }
    return Qt::ArrowCursor;
}

} // namespace

TFormMsg::TFormMsg(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FormMsg"));
    setWindowTitle(QStringLiteral("FormMsg"));
    // A new message shows the window without taking focus from the active one.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Closing it only hides it; with the main window in the tray it must not end the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    setMouseTracking(true);
    setMinimumSize(kMsgMinWidth, kMsgMinHeight);
    // The default source always gives a position, so the timer never skips a tick.
    cursorPosition = []() -> std::optional<QPoint> { return QCursor::pos(); };

    btnMenu = button(this, 4, 2, QStringLiteral("菜单"));
    btnUp = button(this, 23, 0, QStringLiteral("上一页"));
    btnDown = button(this, 42, 1, QStringLiteral("下一页"));
    // Left 0 is temporary; LayoutControls moves it to the right edge.
    btnClose = button(this, 0, 3, QStringLiteral("关闭"));

    MyWeb = new QWebEngineView(this);
    MyWeb->setPage(new QWebEnginePage(TarselWebProfile(), MyWeb));
    MyWeb->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    MyWeb->setContextMenuPolicy(Qt::NoContextMenu);
    DisableTextSelection(MyWeb);
    new PaneInputFilter(MyWeb); // swallows Ctrl+N
    // Only the first load counts. std::exchange empties m_waiting before the scripts run; they run
    // in arrival order, each inserted before the last, so the newest ends on top.
    connect(MyWeb, &QWebEngineView::loadFinished, this, [this] {
        if (m_pageReady)
            return;
        m_pageReady = true;
        for (const QString &text : std::exchange(m_waiting, {}))
            MyWeb->page()->runJavaScript(MsgInsertScript(text));
    });

    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TFormMsg::Timer1Timer);

    pm = new QMenu(this);
    N1 = pm->addAction(QStringLiteral("自动收缩紧"));
    N1->setCheckable(true);
    N2 = pm->addMenu(QStringLiteral("透明度"));
    auto *alphaGroup = new QActionGroup(this);
    // Captions line up by index with kMsgAlphaTags, nine each.
    static const char *const captions[] = {"不透明", "95%", "90%", "85%", "80%", "75%", "70%", "65%", "50%"};
    for (size_t i = 0; i < kMsgAlphaTags.size(); ++i) {
        QAction *item = N2->addAction(QString::fromUtf8(captions[i]));
        item->setCheckable(true);
        item->setData(kMsgAlphaTags[i]);
        alphaGroup->addAction(item);
        alphaItems << item;
    }
    pm->addSeparator();
    auto *frontGroup = new QActionGroup(this);
    // At most one of the two is checked, and a checked one can be unchecked; FrontClick then reads
    // N4 off and treats that as not in front.
    frontGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    N4 = pm->addAction(QStringLiteral("保持在其它窗口前"));
    N5 = pm->addAction(QStringLiteral("不在前端显示"));
    for (QAction *a : {N4, N5}) {
        a->setCheckable(true);
        frontGroup->addAction(a);
    }
    connect(N1, &QAction::triggered, this, &TFormMsg::N1Click);
    connect(alphaGroup, &QActionGroup::triggered, this, &TFormMsg::AlphaClick);
    connect(N4, &QAction::triggered, this, &TFormMsg::FrontClick);
    connect(N5, &QAction::triggered, this, &TFormMsg::FrontClick);
    connect(btnMenu, &QToolButton::clicked, this, &TFormMsg::ShowMenu);
    // 3 scrolls up a page and 2 down, as MsgScrollScript takes them.
    connect(btnUp, &QToolButton::clicked, this, [this] { ScrollWeb(3); });
    connect(btnDown, &QToolButton::clicked, this, [this] { ScrollWeb(2); });
    connect(btnClose, &QToolButton::clicked, this, &QWidget::close);

    // Argument order is top, left, height, width; see MsgStartGeometry for minimums.
    const QRect start =
        MsgStartGeometry(ReadSetting(SettingClass::MessageTop), ReadSetting(SettingClass::MessageLeft),
                         ReadSetting(SettingClass::MessageHeight), ReadSetting(SettingClass::MessageWidth));
    setGeometry(start);
    // The full size to return to after a shrink.
    oWidth = start.width();
    oHeight = start.height();
    LayoutControls();

    if (ReadSetting(SettingClass::MessageAutoShrink) == 1) {
        N1->setChecked(true);
        Timer1->start();
    }
    // Stored 0 means in front; any other value means not.
    const bool front = ReadSetting(SettingClass::MessageNotOnTop) == 0;
    (front ? N4 : N5)->setChecked(true);
    SetStayInFront(front);
    // A stored value that no item has falls back to 255, for example 180 gives 255, checking the
    // 不透明 item.
    m_alpha = MsgAlphaFromSetting(ReadSetting(SettingClass::MessageAlpha));
    for (QAction *item : alphaItems)
        item->setChecked(item->data().toInt() == m_alpha);
    // For example, 255 gives full opacity and 150 about 0.59.
    setWindowOpacity(m_alpha / 255.0);
}

TFormMsg::~TFormMsg()
{
    // Clears the global first so nothing reaches a window being destroyed.
    if (FormMsg == this)
        FormMsg = nullptr;
    SaveSetting(y(), SettingClass::MessageTop);
    SaveSetting(x(), SettingClass::MessageLeft);
    // Stores the full size, never the strip.
    SaveSetting(oHeight, SettingClass::MessageHeight);
    SaveSetting(oWidth, SettingClass::MessageWidth);
}

void TFormMsg::AddMessage(const QString &html)
{
    // Three states: no page yet makes the whole page with this message; a page still loading
    // queues it; a loaded page inserts it by script.
    if (!m_pageStarted) {
        m_pageStarted = true;
        MyWeb->setHtml(MsgPageHtml(html));
    } else if (!m_pageReady) {
        m_waiting << html;
    } else {
        MyWeb->page()->runJavaScript(MsgInsertScript(html));
    }
}

void TFormMsg::ScrollWeb(int how)
{
    // Before the page is ready, a button press does nothing.
    if (m_pageReady)
        MyWeb->page()->runJavaScript(MsgScrollScript(how, MyWeb->height()));
}

void TFormMsg::Timer1Timer()
{
    // The decision rests on the cursor alone, each tick.
    const std::optional<QPoint> at = cursorPosition ? cursorPosition() : std::nullopt;
    if (!at)
        return;
    if (MsgCursorAway(*at, frameGeometry())) {
        // A one-line strip that shows the newest message.
        m_webTop = 2;
        // The width is kept; the web view moves up to y 2, so it is 25 - 2 - 2 = 21 high.
        resize(width(), kMsgMinHeight);
    } else {
        m_webTop = kWebTop;
        resize(oWidth, oHeight);
    }
    LayoutControls();
}

void TFormMsg::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // The strip and the narrowest width are not sizes to come back to.
    if (width() != kMsgMinWidth && height() != kMsgMinHeight) {
        oWidth = width();
        oHeight = height();
    }
    LayoutControls();
}

void TFormMsg::LayoutControls()
{
    btnClose->move(width() - 4 - kButtonSize, kButtonTop);
    // 2-pixel margins on the left, right and bottom; for example 300×150 gives a view 296 wide and
    // 127 high at y 21.
    MyWeb->setGeometry(2, m_webTop, width() - 4, height() - m_webTop - 2);
}

void TFormMsg::mousePressEvent(QMouseEvent *e)
{
    QWidget::mousePressEvent(e);
    QWindow *w = windowHandle();
    if (!w || e->button() != Qt::LeftButton)
        return;
    // A press in the client area moves the window and one on the band resizes it; the window
    // system does the dragging.
    const MsgHit hit = MsgBorderHit(e->globalPosition().toPoint(), frameGeometry());
    if (hit == MsgHit::Client)
        w->startSystemMove();
    else
        w->startSystemResize(MsgHitEdges(hit));
}

void TFormMsg::mouseMoveEvent(QMouseEvent *e)
{
    QWidget::mouseMoveEvent(e);
    // Needs the mouse tracking set in the constructor so moves arrive with no button held.
    setCursor(cursorFor(MsgBorderHit(e->globalPosition().toPoint(), frameGeometry())));
}

void TFormMsg::N1Click()
{
    const bool on = N1->isChecked();
    if (on)
        Timer1->start();
    else
        Timer1->stop();
    // Stored as 1 for on and 0 for off, read back by the constructor.
    SaveSetting(on ? 1 : 0, SettingClass::MessageAutoShrink);
}

void TFormMsg::AlphaClick(QAction *item)
{
    item->setChecked(true);
    m_alpha = item->data().toInt();
    // The item's tag divided by 255 gives the opacity.
    setWindowOpacity(m_alpha / 255.0);
    SaveSetting(m_alpha, SettingClass::MessageAlpha);
}

void TFormMsg::FrontClick()
{
    const bool front = N4->isChecked();
    SetStayInFront(front);
    // Stored inverted: 0 for in front, matching the constructor's reading.
    SaveSetting(front ? 0 : 1, SettingClass::MessageNotOnTop);
}

void TFormMsg::SetStayInFront(bool front)
{
    // Returns early when the flag already matches, because setWindowFlag hides the window.
    if (bool(windowFlags() & Qt::WindowStaysOnTopHint) == front)
        return;
    const bool shown = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, front);
    if (shown)
        show(); // changing the flags hides the window
}

void TFormMsg::ShowMenu()
{
    // Opens just below the menu button, in screen coordinates from the window's top-left.
    pm->popup(QPoint(x() + btnMenu->x() - 3, y() + btnMenu->height() + 2));
}

void ShowPopupMessage(const QString &html)
{
    // Created without a parent, as a top-level window.
    if (!FormMsg)
        FormMsg = new TFormMsg;
    FormMsg->AddMessage(html);
    if (FormMsg->isHidden())
        FormMsg->show();
}

void DestroyPopupWindow()
{
    delete FormMsg; // clears FormMsg
}

void RegisterMessagePopup()
{
    // Hands the two functions to Shell() as its pop-up entries.
    Shell().showPopupMessage = ShowPopupMessage;
    Shell().destroyPopupWindow = DestroyPopupWindow;
}
