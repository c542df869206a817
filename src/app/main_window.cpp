/*
 * Builds the main window as a splitter holding the left tab widget and the main button tab widget,
 * whose sheets start empty and get their panels from factories only when needed. The watch-list
 * and home browser panels are built at once. Other panels are built when their tab is first
 * chosen, or by work queued in m_afterPaint, which a one-time paint filter on pcMain releases
 * after the first paint. The window also owns the tray icon and the global hot key, points Shell
 * callbacks at itself, and restores stored settings. Closing runs shutdown once: it stops workers,
 * saves state and calls the exit action, which by default is _Exit(0).
 */
#include "main_window.h"

#include "app_flags.h"
#include "app_icons.h"
#include "app_title.h"
#include "button_tab_bar.h"
#include "global_hotkey.h"
#include "http_fetch.h"
#include "image_list.h"
#include "messages.h"
#include "records.h"
#include "setting_class.h"
#include "shell.h"
#include "shortcut.h"
#include "skin_colour.h"
#include "source_health.h"
#include "startup_trace.h"
#include "store.h"
#include "worker_registry.h"

#include <QCloseEvent>
#include <QMenu>
#include <QSplitter>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>
#include <utility>

// The one window. It is set in the constructor and cleared in the destructor, so code that posts
// to it or closes it checks for null first.
TFormTarsel *FormTarsel = nullptr;

namespace
{

// Used both as the left tab widget's minimum width and as the floor in SetLeftPaneWidth.
constexpr int kMinLeftPaneWidth = 235;

// Describes one tab: the sheet's object name, its UTF-8 caption and its image index. Its position
// in the array is its tab index.
struct TabDef {
    const char *sheet;
    const char *caption;
    int icon; // -1: none
};

// pcMain, by index.
constexpr TabDef kMainTabs[] = {
    {"sTabSheet11", "", 2},        {"sTabSheet4", "浏览", 27},  {"sTabSheet5", "TarselK", 22},
    {"sTabSheetKline", "K线", 22}, {"sTabSheet6", "直播", 29},  {"sTabSheet7", "股票池", 17},
    {"sTabSheet9", "vad", 19},     {"sTabSheet10", "选股", 23}, {"sTabSheet12", "报告", 15},
    {"sTabSheet13", "数据", 10},   {"sTabSheet14", "资金", 16}, {"sTabSheet15", "搜索", 18},
    {"sTabSheet16", "更多", -1},
};

// pcLeft, by index.
constexpr TabDef kLeftTabs[] = {
    {"sTabSheet1", "自选股", -1},
    {"sTabSheet2", "内参", -1},
    {"sTabSheet3", "博客", -1},
    {"sTabSheet8", "视频", -1},
};

// Sheets start empty; createPanelIn fills them later. addTab hands them to the tab widget.
QWidget *makeSheet(const char *name)
{
    auto *sheet = new QWidget;
    sheet->setObjectName(QString::fromLatin1(name));
    return sheet;
}

// A sheet holds its panel as its only child widget.
bool sheetIsEmpty(QWidget *sheet)
{
    return sheet->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).isEmpty();
}

// Returns without building when there is no factory, when the sheet already holds a panel, or when
// the factory returns null. Repeated calls therefore build at most one panel per sheet.
void createPanelIn(QWidget *sheet, const PanelFactory &factory)
{
    if (!factory || !sheetIsEmpty(sheet))
        return;
    QWidget *panel = factory(sheet);
    if (!panel)
        return;
    // The layout is made only once, with no margins, so the panel fills the whole sheet.
    if (!sheet->layout()) {
        auto *layout = new QVBoxLayout(sheet);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    // Makes the sheet the parent whatever parent the factory chose, so the sheet owns the panel.
    panel->setParent(sheet);
    sheet->layout()->addWidget(panel);
    // A child added to a parent that is already shown stays hidden until it is shown explicitly.
    panel->show();
}

} // namespace

// Reads the first ReportTitle row of the HotKey class, whose Width column holds the shortcut
// value. Without a store, or without such a row, it returns Alt+N.
int ReadHotKey()
{
    if (!StoreConnected())
        return ShortcutFromText(QStringLiteral("ALT+N"));
    TDataSet &ds = MyDm->GetDs(QStringLiteral("SELECT * FROM ReportTitle WHERE Class=? ORDER BY rowid"),
                               {int(SettingClass::HotKey)});
    const int value = ds.Eof() ? ShortcutFromText(QStringLiteral("ALT+N"))
                               : ds.FieldByName(QStringLiteral("Width")).toInt();
    ds.Close();
    return value;
}

TFormTarsel::TFormTarsel(QWidget *parent) : QMainWindow(parent)
{
    // Set first, so code that runs during construction can already reach the window.
    FormTarsel = this;
    // The default exit flushes every C stream and then leaves at once, skipping static
    // destructors. setExitAction can replace it.
    m_exit = [] {
        std::fflush(nullptr);
        std::_Exit(0);
    };
    setObjectName(QStringLiteral("TFormTarsel"));
    setWindowTitle(QString::fromUtf8(kAppTitle));
    setWindowIcon(AppIcon());
    resize(1008, 730);
    // Loads the shared icons only if no one has filled the list already.
    if (ImageList::shared().count() == 0)
        LoadSharedImageList();
    StartupStep("icons loaded");
    // The skin colour before any control exists: set later, the new palette would be pushed into
    // every control already built, which costs a good part of the time to the first paint.
    ApplySkinColour(ReadSetting(SettingClass::SkinSaturation), ReadSetting(SettingClass::SkinHueOffset));

    buildTabs();
    buildMoreMenu();
    statusBar()->addPermanentWidget(new TSourceHealthIndicator(this));
    StartupStep("skin colour, tabs, menu, status bar");

    m_tray = new QSystemTrayIcon(AppIcon(), this);
    m_tray->setToolTip(QString::fromUtf8(kAppTitle));
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            PostMessage(this, WM_MAIN_SHOW, 0);
    });
    // These Shell callbacks capture this. The destructor clears them, so they never outlive the
    // window.
    Shell().showTrayMessage = [this](const QString &title, const QString &text) {
        m_tray->showMessage(title, text, QSystemTrayIcon::Information);
    };
    m_hotKey = new GlobalHotKey(this);
    connect(m_hotKey, &GlobalHotKey::activated, this, &TFormTarsel::HotKeyDown);

    Shell().showMainTab = [this](MainTab tab, bool createPanel) { ShowMainTab(int(tab), createPanel); };

    // On before the playlist fetch starts (with the live-news panel): its reply may turn it off.
    BlogWatchOn = true;
    createPanelsAtStart();

    RegisterAppHotKey(ReadHotKey()); // a refused hot key is ignored
    ShowTrayIcon(ReadSetting(SettingClass::TrayIconShown) == 1);
    PopupEnabled = ReadSetting(SettingClass::PopupsEnabled) == 1;
    // Restores the stored width, which is clamped to the minimum and written back.
    SetLeftPaneWidth(ReadSetting(SettingClass::LeftPaneWidth));
}

TFormTarsel::~TFormTarsel()
{
    if (Shell().showMainTab)
        Shell().showMainTab = nullptr;
    Shell().showTrayMessage = nullptr;
    FormTarsel = nullptr;
}

// Tabs are added in array order, because later code casts a tab index straight to MainTab or
// LeftTab.
void TFormTarsel::buildTabs()
{
    m_pcLeft = new QTabWidget;
    m_pcLeft->setObjectName(QStringLiteral("pcLeft"));
    m_pcLeft->setMinimumWidth(kMinLeftPaneWidth);
    for (const TabDef &t : kLeftTabs)
        m_pcLeft->addTab(makeSheet(t.sheet), QString::fromUtf8(t.caption));

    auto *pcMain = new ButtonTabWidget;
    m_pcMain = pcMain;
    m_pcMain->setObjectName(QStringLiteral("pcMain"));
    m_mainBar = pcMain->buttonBar();
    for (const TabDef &t : kMainTabs)
        m_pcMain->addTab(makeSheet(t.sheet), ImageList::shared().icon(t.icon), QString::fromUtf8(t.caption));
    // Small tab icons keep the tab strip 22 pixels high.
    m_pcMain->setIconSize(QSize(16, 16));
    // These two tabs are buttons. Their clicks arrive through buttonClicked below, and
    // mainTabChanged undoes any selection of them.
    m_mainBar->setButtonTab(int(MainTab::LeftPaneButton));
    m_mainBar->setButtonTab(int(MainTab::More));
    m_pcMain->setTabToolTip(int(MainTab::LeftPaneButton), QStringLiteral("显示/隐藏左栏"));
    m_pcMain->setCurrentIndex(int(MainTab::Browse));
    m_pcLeft->setCurrentIndex(int(LeftTab::Watch));

    m_splitter = new QSplitter(Qt::Horizontal);
    m_splitter->setObjectName(QStringLiteral("sSplitter1"));
    m_splitter->setHandleWidth(3);
    m_splitter->setChildrenCollapsible(false);
    m_splitter->addWidget(m_pcLeft);
    m_splitter->addWidget(m_pcMain);
    // When the window is resized, only the main pane grows.
    m_splitter->setStretchFactor(1, 1);
    setCentralWidget(m_splitter);

    // Each drag of the handle stores the new left width.
    connect(m_splitter, &QSplitter::splitterMoved, this, [this](int pos, int) { SetLeftPaneWidth(pos); });
    connect(m_pcMain, &QTabWidget::currentChanged, this, &TFormTarsel::mainTabChanged);
    // The filter watches for pcMain's first paint, which releases the queued after-paint work.
    m_pcMain->installEventFilter(this);
    connect(m_pcLeft, &QTabWidget::currentChanged, this, &TFormTarsel::leftTabChanged);
    connect(m_mainBar, &ButtonTabBar::buttonClicked, this, [this](int index) {
        if (index == int(MainTab::LeftPaneButton))
            ToggleLeftPane();
        else if (index == int(MainTab::More))
            m_pmOther->popup(m_mainBar->mapToGlobal(m_mainBar->tabRect(index).bottomLeft()));
    });
}

void TFormTarsel::createPanelsAtStart()
{
    createPanelIn(m_pcLeft->widget(int(LeftTab::Watch)), LeftPanelFactory(LeftTab::Watch));
    StartupStep("watch-list panel");
    createPanelIn(m_pcMain->widget(int(MainTab::Browse)), MainPanelFactory(MainTab::Browse));
    StartupStep("home browser panel");
    // The live-news page is not shown at start: its panel (a second browser, its lists and
    // workers) is built right after the window's first paint. Asked for sooner, it is built then.
    RunAfterFirstPaint([this] {
        ensureMainPanel(int(MainTab::Live));
        StartupStep("live-news panel (after the first paint)");
    });
}

// Before the first paint, work is queued in order; after it, work runs at once. Callers need not
// know which case applies.
void TFormTarsel::RunAfterFirstPaint(std::function<void()> work)
{
    if (m_painted)
        work();
    else
        m_afterPaint.push_back(std::move(work));
}

bool TFormTarsel::eventFilter(QObject *watched, QEvent *e)
{
    // Only the first paint matters. The filter is removed at once, so later paints cost nothing.
    if (watched == m_pcMain && e->type() == QEvent::Paint && !m_painted) {
        m_pcMain->removeEventFilter(this);
        // After the paint has reached the screen.
        QTimer::singleShot(0, this, [this] {
            m_painted = true;
            // The queue is swapped out before its work runs, and m_painted is already true. Work
            // that calls RunAfterFirstPaint therefore runs at once instead of changing the list
            // being walked.
            for (auto &work : std::exchange(m_afterPaint, {}))
                work();
        });
    }
    return QMainWindow::eventFilter(watched, e);
}

void TFormTarsel::ensureMainPanel(int index)
{
    // Out-of-range indices are ignored, and a panel that is already built is left alone.
    if (index >= 0 && index < m_pcMain->count())
        createPanelIn(m_pcMain->widget(index), MainPanelFactory(MainTab(index)));
}

void TFormTarsel::ensureLeftPanel(int index)
{
    if (index >= 0 && index < m_pcLeft->count())
        createPanelIn(m_pcLeft->widget(index), LeftPanelFactory(LeftTab(index)));
}

void TFormTarsel::mainTabChanged(int index)
{
    // Button tabs are never pages: keyboard navigation onto one goes back where it was.
    if (m_mainBar->isButtonTab(index)) {
        m_pcMain->setCurrentIndex(m_lastMainIndex);
        return;
    }
    // Remembered so that a later selection of a button tab can return here.
    m_lastMainIndex = index;
    // Only these tabs build on selection. Browse is built at start, Live after the first paint,
    // and the button tabs never.
    switch (MainTab(index)) {
    case MainTab::TarselK:
    case MainTab::Kline:
    case MainTab::Pool:
    case MainTab::Vad:
    case MainTab::Screens:
    case MainTab::Reports:
    case MainTab::Data:
    case MainTab::Money:
    case MainTab::Search:
        ensureMainPanel(index);
        break;
    default:
        break;
    }
}

void TFormTarsel::leftTabChanged(int index)
{
    // The watch list exists from the start, so only the other left tabs build here. The callback
    // is told whether the watch list is now the visible tab.
    if (index != int(LeftTab::Watch))
        ensureLeftPanel(index);
    if (Shell().watchListShown)
        Shell().watchListShown(index == int(LeftTab::Watch));
}

void TFormTarsel::ShowMainTab(int index, bool createPanel)
{
    // Invalid indices and button tabs are ignored.
    if (index < 0 || index >= m_pcMain->count() || m_mainBar->isButtonTab(index))
        return;
    // Setting the page from code does not run the change logic; the caller says whether to build.
    const QSignalBlocker block(m_pcMain);
    m_pcMain->setCurrentIndex(index);
    m_lastMainIndex = index;
    if (createPanel)
        ensureMainPanel(index);
}

void TFormTarsel::SetLeftPaneWidth(int proposed)
{
    // Widths below 235 are raised, so a proposed 100 becomes 235 both in the splitter and in the
    // stored setting.
    const int width = std::max(proposed, kMinLeftPaneWidth);
    if (m_pcLeft->width() != width) {
        // The main pane gets the rest, at least 1 pixel. For example, a 1200-pixel splitter with a
        // 3-pixel handle and width 300 gives sizes 300 and 897.
        const int total = m_splitter->width() - m_splitter->handleWidth();
        m_splitter->setSizes({width, std::max(total - width, 1)});
    }
    // Stored even when the width did not change.
    UpdateSetting(width, SettingClass::LeftPaneWidth);
}

bool TFormTarsel::LeftPaneVisible() const
{
    return !m_pcLeft->isHidden();
}

void TFormTarsel::ToggleLeftPane()
{
    // The pane and the splitter handle are toggled together. The button shows icon 2 while the
    // pane is visible and icon 3 while it is hidden.
    const bool show = m_pcLeft->isHidden();
    m_pcLeft->setVisible(show);
    m_splitter->handle(1)->setVisible(show);
    m_pcMain->setTabIcon(int(MainTab::LeftPaneButton), ImageList::shared().icon(show ? 2 : 3));
}

void TFormTarsel::ShowTrayIcon(bool visible)
{
    m_tray->setVisible(visible);
}

bool TFormTarsel::RegisterAppHotKey(int shortcut)
{
    // The shortcut is remembered even when the system refuses it. The result of registerShortcut
    // is passed on.
    m_hotKeyShortcut = shortcut;
    return m_hotKey->registerShortcut(shortcut);
}

void TFormTarsel::UnregisterAppHotKey()
{
    m_hotKey->unregisterShortcut();
}

void TFormTarsel::ShowMainForm()
{
    show();
    // Brings the window back from minimised to the state it had before: maximised if it was
    // maximised, normal otherwise.
    if (isMinimized())
        setWindowState((windowState() & ~Qt::WindowMinimized) |
                       (m_wasMaximized ? Qt::WindowMaximized : Qt::WindowNoState));
    raise();
    activateWindow();
}

void TFormTarsel::HotKeyDown()
{
    // The hot key toggles the window. An active, visible window is minimised; otherwise a posted
    // WM_MAIN_SHOW brings it forward.
    if (isActiveWindow() && isVisible() && !isMinimized())
        showMinimized();
    else
        PostMessage(this, WM_MAIN_SHOW, 0);
}

bool TFormTarsel::event(QEvent *e)
{
    switch (int(e->type())) {
    case WM_MAIN_SHOW:
        ShowMainForm();
        return true;
    case WM_MAIN_POPUP: {
        auto *m = static_cast<TMessageEvent *>(e);
        // The popup appears only when the event carries a text record, popups are enabled and a
        // handler is set.
        if (const auto *text = m->Record<TShortTextRecord>();
            text && PopupEnabled && Shell().showPopupMessage)
            Shell().showPopupMessage(text->Text);
        return true; // the record goes with the event
    }
    default:
        return QMainWindow::event(e);
    }
}

void TFormTarsel::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::WindowStateChange) {
        // The maximised state is tracked only while not minimised, so ShowMainForm knows what to
        // restore.
        if (!isMinimized())
            m_wasMaximized = isMaximized();
        // With the tray icon shown, a minimised window leaves only the tray icon.
        if (isMinimized() && m_tray->isVisible())
            QTimer::singleShot(0, this, [this] {
                if (isMinimized())
                    hide();
            });
    }
    QMainWindow::changeEvent(e);
}

void TFormTarsel::closeEvent(QCloseEvent *e)
{
    e->accept();
    // Every close is accepted and goes into shutdown. With the default exit action, the process
    // ends inside this call.
    shutdown();
}

void TFormTarsel::shutdown()
{
    // Later calls return at once, so the steps below run only once.
    if (m_shutDown)
        return;
    m_shutDown = true;
    m_tray->hide();
    UnregisterAppHotKey();
    if (Shell().closeVideoWindow)
        Shell().closeVideoWindow();
    if (Shell().destroyPopupWindow)
        Shell().destroyPopupWindow();
    // Workers stop before cookies are saved and the store is disconnected.
    StopAllWorkers();
    SaveCookies();
    if (MyDm)
        MyDm->Disconnect();
    // The shared lists are freed last, after the store has disconnected.
    for (const auto &free : Shell().freeSharedLists)
        free();
    // The default action ends the process here. The demo's action in main first removes the demo's
    // folder.
    if (m_exit)
        m_exit();
}
