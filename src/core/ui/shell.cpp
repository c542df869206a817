/*
 * Keeps two registries of panel factories keyed by tab index, plus one shared set of hooks. The
 * cross-panel entry points are built from these, and each entry point calls a hook only when it
 * has been installed.
 */
#include "shell.h"

#include <map>

namespace
{

std::map<int, PanelFactory> &mainFactories()
{
    // Function-local statics, so registering at start-up does not depend on the order in which
    // static objects are built.
    static std::map<int, PanelFactory> m;
    return m;
}

std::map<int, PanelFactory> &leftFactories()
{
    static std::map<int, PanelFactory> m;
    return m;
}

PanelFactory find(const std::map<int, PanelFactory> &m, int index)
{
    const auto it = m.find(index);
    // An unregistered tab yields an empty PanelFactory.
    return it == m.end() ? PanelFactory() : it->second;
}

} // namespace

void RegisterMainPanel(MainTab tab, PanelFactory factory)
{
    mainFactories()[int(tab)] = std::move(factory);
}

void RegisterLeftPanel(LeftTab tab, PanelFactory factory)
{
    leftFactories()[int(tab)] = std::move(factory);
}

PanelFactory MainPanelFactory(MainTab tab)
{
    return find(mainFactories(), int(tab));
}

PanelFactory LeftPanelFactory(LeftTab tab)
{
    return find(leftFactories(), int(tab));
}

ShellHooks &Shell()
{
    static ShellHooks hooks;
    return hooks;
}

QWidget *GetWeb()
{
    if (Shell().showMainTab)
        Shell().showMainTab(MainTab::Browse, false);
    return Shell().homeBrowser ? Shell().homeBrowser() : nullptr;
}

void OpenInBrowser(const QString &address)
{
    GetWeb();
    // Navigates only once the home browser's owner has installed navigateHome.
    if (Shell().navigateHome)
        Shell().navigateHome(address);
}

void OpenStockSearch(const QString &code)
{
    if (Shell().showMainTab)
        Shell().showMainTab(MainTab::Search, true);
    if (Shell().searchStock)
        Shell().searchStock(code);
}

void OpenStockKline(const QString &code)
{
    if (Shell().showMainTab)
        Shell().showMainTab(MainTab::Kline, true);
    if (Shell().showKline)
        Shell().showKline(code);
}

void ShowBlogList()
{
    // The panel is built with the window (just after its first paint); built here when asked sooner.
    if (Shell().showMainTab)
        Shell().showMainTab(MainTab::Live, true);
    if (Shell().showBlogComments)
        Shell().showBlogComments();
}
