#pragma once

#include <QString>

#include <functional>
#include <vector>

class QWidget;

// Tabs of the main tab strip (pcMain), by index.
enum class MainTab : int {
    LeftPaneButton = 0,
    Browse = 1,  // 浏览
    TarselK = 2, // BBD charts
    Kline = 3,   // K线
    Live = 4,    // 直播
    Pool = 5,    // 股票池
    Vad = 6,
    Screens = 7, // 选股
    Reports = 8, // 报告
    Data = 9,    // 数据
    Money = 10,  // 资金
    Search = 11, // 搜索
    More = 12,   // 更多
};

// Tabs of the left tab strip (pcLeft), by index.
enum class LeftTab : int {
    Watch = 0,   // 自选股
    Insider = 1, // 内参
    Blog = 2,    // 博客
    Video = 3,   // 视频
};

// Creates a tab's panel inside its (still empty) sheet and runs the panel's initialisation.
using PanelFactory = std::function<QWidget *(QWidget *sheet)>;

// One registry from tab to the routine that creates its panel. Each area registers its panels
// once at start-up, before the main window is built; a tab without a factory stays empty.
void RegisterMainPanel(MainTab tab, PanelFactory factory);
void RegisterLeftPanel(LeftTab tab, PanelFactory factory);
PanelFactory MainPanelFactory(MainTab tab);
PanelFactory LeftPanelFactory(LeftTab tab);

// Entries into the main window and the panels that other panels call. Whoever owns the target
// installs the hook; until then the entry does nothing.
struct ShellHooks {
    // Main window: make the tab active; with createPanel, build its panel if the sheet is empty.
    std::function<void(MainTab, bool createPanel)> showMainTab;
    // Home browser panel: its browser control, and navigating it.
    std::function<QWidget *()> homeBrowser;
    std::function<void(const QString &address)> navigateHome;
    // Search panel: search for a six-digit code.
    std::function<void(const QString &code)> searchStock;
    // K-line panel: show a code's candlesticks (six digits, "SH600519" or a quote code).
    std::function<void(const QString &code)> showKline;
    // Live-news panel: reload the blog-comment list and show its page.
    std::function<void()> showBlogComments;
    // Watch-list panel: its tab became visible (quotes run) or hidden (quotes pause).
    std::function<void(bool visible)> watchListShown;
    // Web panes: a separate 800 x 600 browser window of our own on the address.
    std::function<void(const QString &address)> openInOwnWindow;
    // Message pop-up: show a new-message text; destroy the pop-up window at shutdown.
    std::function<void(const QString &text)> showPopupMessage;
    std::function<void()> destroyPopupWindow;
    // Tray icon: a balloon message (price alerts when no desktop notification service answers).
    std::function<void(const QString &title, const QString &text)> showTrayMessage;
    // Video panel: close the TV window at shutdown.
    std::function<void()> closeVideoWindow;
    // The 数据源状态 window, over the given window.
    std::function<void(QWidget *parent)> showSourceHealth;
    // Snapshot viewer: open it for a code (empty: no code yet).
    std::function<void(const QString &code)> showSnapshotViewer;
    // Shared lists to free at shutdown, each registered by the area that owns it.
    std::vector<std::function<void()>> freeSharedLists;
};
ShellHooks &Shell();

// Makes "浏览" the active main tab and returns the home browser's control (null until it exists).
QWidget *GetWeb();
// GetWeb, then navigates that browser to the address.
void OpenInBrowser(const QString &address);
// Makes "搜索" active, creates the search panel if needed and searches for the code.
void OpenStockSearch(const QString &code);
// Makes "K线" active, creates its panel if needed and shows the code's candlesticks.
void OpenStockKline(const QString &code);
// Reloads the blog-comment list, shows it and makes "直播" active.
void ShowBlogList();
