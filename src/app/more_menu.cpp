// The "更多" menu of the main window.
#include "main_window.h"

#include "config.h"
#include "image_list.h"
#include "option_dialog.h"
#include "program_files.h"
#include "setting_class.h"
#include "shell.h"
#include "skin_colour.h"
#include "source_health.h"
#include "store.h"

#include <QDesktopServices>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QUrl>

#include "app_flags.h"

namespace
{

// The icon is an index into the shared image list, and -1 is passed for items shown without one.
// The object name lets the action be looked up by name. The tag is stored as the action's data:
// the quote items get their setting class, and the items below the separator get 1 or 2.
QAction *addItem(QMenu *menu, const char *name, const char *caption, int icon, int tag)
{
    QAction *a = menu->addAction(ImageList::shared().icon(icon), QString::fromUtf8(caption));
    a->setObjectName(QString::fromLatin1(name));
    a->setData(tag);
    return a;
}

// The page is added to the current configuration's public site root, so "love.htm" opens that file
// under the root.
void openPublicPage(const char *page)
{
    QDesktopServices::openUrl(QUrl(TarselConfig::current().publicSiteRoot + QLatin1String(page)));
}

} // namespace

// The menu is parented to the window, so it is destroyed with the window, and the connections made
// to this are dropped with it.
void TFormTarsel::buildMoreMenu()
{
    m_pmOther = new QMenu(this);
    m_pmOther->setObjectName(QStringLiteral("pmOther"));

    // The viewer opens only when the shell provides this hook. An empty name is passed to it.
    connect(addItem(m_pmOther, "N19", "盘后截图", 43, 0), &QAction::triggered, this, [] {
        if (Shell().showSnapshotViewer)
            Shell().showSnapshotViewer(QString());
    });
    connect(addItem(m_pmOther, "N12", "软件设置", 14, 0), &QAction::triggered, this,
            &TFormTarsel::openOptions);
    connect(addItem(m_pmOther, "NSourceHealth", "数据源状态", -1, 0), &QAction::triggered, this,
            [this] { ShowSourceHealth(this); });

    // The tags of the two quote items are the setting classes that openQuoteSite looks up.
    QMenu *quotes = m_pmOther->addMenu(ImageList::shared().icon(44), QStringLiteral("行情"));
    quotes->menuAction()->setObjectName(QStringLiteral("N11"));
    connect(addItem(quotes, "N20", "大智慧", -1, SettingClass::QuoteSiteDzh), &QAction::triggered, this,
            [this] { openQuoteSite(SettingClass::QuoteSiteDzh); });
    connect(addItem(quotes, "N21", "同花顺", -1, SettingClass::QuoteSiteThs), &QAction::triggered, this,
            [this] { openQuoteSite(SettingClass::QuoteSiteThs); });

    // The help item is built and connected but stays hidden.
    QAction *help = addItem(m_pmOther, "N13", "帮助", 30, 0);
    help->setVisible(false);
    connect(help, &QAction::triggered, this, [] { OpenInBrowser(HelpPageAddress()); });

    m_pmOther->addSeparator()->setObjectName(QStringLiteral("N14"));
    connect(addItem(m_pmOther, "N17", "赞助Tarsel", 37, 1), &QAction::triggered, this,
            [] { openPublicPage("love.htm"); });
    connect(addItem(m_pmOther, "N18", "开心一刻", 36, 2), &QAction::triggered, this,
            [] { OpenInBrowser(SiteUrl(QStringLiteral("MyJoke.aspx"))); });
    connect(addItem(m_pmOther, "N22", "主页", 27, 2), &QAction::triggered, this,
            [] { openPublicPage("nn.htm"); });
}

// "大智慧" and "同花顺": the address is the Name of the setting row of the item's tag.
void TFormTarsel::openQuoteSite(int cls)
{
    // With no store the address is empty, and it is still passed to the shell. If several rows
    // share the class, ORDER BY rowid makes the first one win.
    const QString address =
        MyDm ? MyDm->GetFieldValue(
                   QStringLiteral("SELECT Name FROM ReportTitle WHERE Class=? ORDER BY rowid"), {cls})
             : QString();
    if (Shell().openInOwnWindow)
        Shell().openInOwnWindow(address);
}

// The lambdas capture this. The dialog is a child of the window, so Qt deletes it with the window,
// and it cannot call into a window that has already been destroyed.
void TFormTarsel::openOptions()
{
    OptionTargets targets;
    targets.showTrayIcon = [this](bool visible) { ShowTrayIcon(visible); };
    targets.applySkinColour = [](int saturation, int hue) { ApplySkinColour(saturation, hue); };
    targets.registerHotKey = [this](int shortcut) { return RegisterAppHotKey(shortcut); };
    targets.unregisterHotKey = [this] { UnregisterAppHotKey(); };

    auto *dialog = new TFormOption(targets, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog opens on the current skin values, the tray icon's visibility, the global pop-up
    // flag and the stored hot key.
    dialog->Fill(CurrentSkinSaturation(), CurrentSkinHueOffset(), m_tray->isVisible(), PopupEnabled,
                 ReadHotKey());
    dialog->open(); // modal to the window, without a nested event loop
}
