/*
 * Builds a browser tab: a tool bar with navigation buttons and a search box, over a browser pane
 * that is built lazily. Init shows a white placeholder and watches the tool bar's first paint;
 * that paint schedules a zero-delay step that builds the browser and shows the home page unless
 * Open came first. Browser() is the only place the pane is created, and each entry point calls it
 * first. Unless the config says homeIsSite, a start-page view fed from the news list's newest rows
 * and failure line takes the home page's place. Show and hide are passed on to that view.
 */
#include "frame_home.h"

#include "source_failure_line.h"

#include "config.h"
#include "frame_news.h"
#include "frame_web_ex.h"
#include "image_list.h"
#include "program_files.h"
#include "start_page_view.h"
#include "startup_trace.h"
#include "web_addresses.h"
#include "web_profile.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPalette>
#include <QShowEvent>
#include <QSizePolicy>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWebEngineView>

#include <utility>

TFrameHome *FrameHome = nullptr;

namespace
{

// Pictures of the shared image list.
enum HomeIcon {
    kIconBack = 20,
    kIconForward = 21,
    kIconSearch = 12,
    kIconHome = 28,
    kIconHelp = 30,
    kIconRefresh = 38
};

// The tag is stored as the "Tag" property, which menuButtonClick reads as an index into the pane's
// menu.
QToolButton *addButton(QToolBar *bar, const char *name, const QString &caption, int icon, int tag = 0)
{
    auto *button = new QToolButton(bar);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    button->setIcon(ImageList::shared().icon(icon));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setProperty("Tag", tag);
    bar->addWidget(button);
    return button;
}

// The newest rows of the 直播 tab's site list, which is sorted newest first.
QList<StartNewsItem> liveNewsRows(int limit)
{
    QList<StartNewsItem> items;
    if (!FrameNews || !FrameNews->sListView2)
        return items;
    QTreeWidget *list = FrameNews->sListView2;
    for (int i = 0; i < list->topLevelItemCount() && items.size() < limit; ++i) {
        const QTreeWidgetItem *row = list->topLevelItem(i);
        items.append({row->text(TFrameNews::TimeColumn), row->text(TFrameNews::TitleColumn),
                      row->text(TFrameNews::SourceColumn), row->text(TFrameNews::UrlColumn)});
    }
    return items;
}

} // namespace

TFrameHome::TFrameHome(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    sToolBar1 = new QToolBar(this);
    sToolBar1->setObjectName(QStringLiteral("sToolBar1"));
    sToolBar1->setFixedHeight(24);
    sToolBar1->setIconSize(QSize(16, 16));
    btnBack = addButton(sToolBar1, "btnBack", QStringLiteral("后退"), kIconBack, 1);
    btnForward = addButton(sToolBar1, "btnForward", QStringLiteral("前进"), kIconForward, 2);
    btnRefresh = addButton(sToolBar1, "btnRefresh", QStringLiteral("刷新"), kIconRefresh, 0);
    sToolBar1->addSeparator();
    btnHome = addButton(sToolBar1, "btnHome", QStringLiteral("导航"), kIconHome);
    btnHelp = addButton(sToolBar1, "btnHelp", QStringLiteral("帮助"), kIconHelp);

    // The search box and its button keep to the right edge.
    auto *spacer = new QWidget(sToolBar1);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    sToolBar1->addWidget(spacer);
    edtSearch = new QLineEdit(sToolBar1);
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    edtSearch->setFixedWidth(160);
    sToolBar1->addWidget(edtSearch);
    btnSearch = addButton(sToolBar1, "btnSearch", QStringLiteral("百度一下"), kIconSearch);
    layout->addWidget(sToolBar1);

    // Back, forward and refresh click the pane's menu items at tags 1, 2 and 0.
    for (QToolButton *b : {btnBack, btnForward, btnRefresh})
        connect(b, &QToolButton::clicked, this, [this, b] { menuButtonClick(b); });
    connect(btnHome, &QToolButton::clicked, this, &TFrameHome::ShowHomePage);
    connect(btnHelp, &QToolButton::clicked, this, [this] { Navigate(Browser(), HelpPageAddress()); });
    connect(btnSearch, &QToolButton::clicked, this, &TFrameHome::searchClick);
}

void TFrameHome::Init()
{
    // The first browser starts the web engine (~100 ms on the window's thread): the window paints
    // first with a plain pane of the page's white in its place.
    m_blank = new QWidget(this);
    m_blank->setObjectName(QStringLiteral("HomeBlank"));
    m_blank->setAutoFillBackground(true);
    QPalette white = m_blank->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_blank->setPalette(white);
    layout()->addWidget(m_blank);
    m_homePending = true;
    sToolBar1->installEventFilter(this);
}

QWebEngineView *TFrameHome::Browser()
{
    if (MyWeb)
        return MyWeb;
    // Gone before the pane is added, so that the pane keeps its usual name.
    delete std::exchange(m_blank, nullptr);
    MyWeb = NewWebEx(this, QString());
    m_pane = WebExOf(MyWeb);
    if (!TarselConfig::current().homeIsSite) {
        m_start = new TStartPageView(MyWeb);
        // Both providers read FrameNews at the moment they are called, not when they are set.
        m_start->liveNews = [] { return liveNewsRows(10); };
        m_start->liveNewsFailure = [] {
            return FrameNews && FrameNews->SiteFailureLine && !FrameNews->SiteFailureLine->isHidden()
                       ? FrameNews->SiteFailureLine->PlainText()
                       : QString();
        };
        // Uses m_hidden, so a hide that came before the browser existed still holds.
        m_start->SetVisible(!m_hidden);
    }
    StartupStep("home browser built");
    return MyWeb;
}

void TFrameHome::Open(const QString &address)
{
    // A blank or whitespace address is ignored and leaves the home page pending.
    if (address.trimmed().isEmpty())
        return;
    m_homePending = false;
    Navigate(Browser(), address);
}

bool TFrameHome::eventFilter(QObject *watched, QEvent *e)
{
    // The filter is removed on the first pending paint, so this runs once. The zero timer lets
    // that paint finish before the engine starts.
    if (watched == sToolBar1 && e->type() == QEvent::Paint && m_homePending) {
        sToolBar1->removeEventFilter(this);
        QTimer::singleShot(0, this, [this] {
            Browser();
            // Open in between clears m_homePending, so its address is not replaced by the home
            // page.
            if (m_homePending)
                ShowHomePage();
        });
    }
    return QFrame::eventFilter(watched, e);
}

void TFrameHome::ShowHomePage()
{
    m_homePending = false;
    Browser();
    if (m_start)
        m_start->Show();
    else
        Navigate(MyWeb, HomePageAddress());
}

void TFrameHome::showEvent(QShowEvent *e)
{
    QFrame::showEvent(e);
    m_hidden = false;
    if (m_start)
        m_start->SetVisible(true);
}

void TFrameHome::hideEvent(QHideEvent *e)
{
    QFrame::hideEvent(e);
    m_hidden = true;
    if (m_start)
        m_start->SetVisible(false);
}

void TFrameHome::menuButtonClick(QToolButton *button)
{
    Browser();
    if (!m_pane)
        return;
    const QList<QAction *> items = m_pane->PopupMenu1->actions();
    const int index = button->property("Tag").toInt();
    // An index outside the menu, or a disabled item, does nothing.
    if (index >= 0 && index < items.size() && items.at(index)->isEnabled())
        items.at(index)->trigger();
}

void TFrameHome::searchClick()
{
    Navigate(Browser(), LookAddress(edtSearch->text()));
}
