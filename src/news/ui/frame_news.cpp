/*
 * Builds the live-news panel: three lists in tabs above a browser pane, split vertically. Init
 * must run once after construction; it creates the browser and starts the site and feed workers.
 * The workers post custom events that event() routes to WMNewsFeed (site rows, the site failure
 * line, feed items stored and then listed) and WMNewsPlaylist (expert entries, whose records
 * m_playlist owns). The set m_shownLive is shared with the site worker so an address is listed
 * once. Row presses and expert clicks open addresses through Go, which passes on web addresses
 * only.
 */
#include "frame_news.h"

#include "blog_play_thread.h"
#include "config.h"
#include "expert_state.h"
#include "feed_store.h"
#include "frame_web_ex.h"
#include "live_news_thread.h"
#include "live_sites.h"
#include "live_url_set.h"
#include "messages.h"
#include "news_lists.h"
#include "playlist_thread.h"
#include "rss_threads.h"
#include "source_failure_line.h"
#include "web_profile.h"
#include "worker_registry.h"

#include <QColor>
#include <QListWidget>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWebEngineView>

TFrameNews *FrameNews = nullptr;

namespace
{

// The order matches the Column enum, with the item's author in SourceColumn and its address in
// UrlColumn.
QStringList rowStrings(const TNewsItem &item)
{
    return {item.Dt.text(), item.Title.text(), item.Author.text(), item.Url.text()};
}

TRssItem *recordOf(const QListWidgetItem *item)
{
    // The list keeps a raw pointer in UserRole, and m_playlist owns the record, so the pointer
    // holds while the panel lives; a null item gives null.
    return item ? static_cast<TRssItem *>(item->data(Qt::UserRole).value<void *>()) : nullptr;
}

} // namespace

// The site cycle is configured in seconds, so 30 becomes 30000 ms; liveSources stays empty.
TFrameNews::Schedule::Schedule()
    : siteCycleMs(TarselConfig::current().liveNewsCycleSeconds * 1000),
      feedCycleMs(TRssListThread::kPeriodMs), feedGroupPauseMs(TRssListThread::kGroupPauseMs)
{
}

// The set is made here so that Init can hand the same instance to the site worker.
TFrameNews::TFrameNews(QWidget *parent) : QFrame(parent), m_shownLive(std::make_shared<LiveUrlSet>())
{
    setObjectName(QStringLiteral("FrameNews"));

    sPageControl1 = new QTabWidget;
    sListView1 = new QTreeWidget;
    sListView2 = new QTreeWidget;
    sListView3 = new QListWidget;
    SetupNewsList(sListView1);
    SetupNewsList(sListView2);
    SetupExpertList(sListView3);
    // The tabs are added in the order of the Page enum: blog 0, site 1, expert 2.
    sPageControl1->addTab(sListView1, QStringLiteral("博客点评"));
    // The site list with its one failure line above it.
    auto *sitePage = new QWidget;
    auto *siteLayout = new QVBoxLayout(sitePage);
    siteLayout->setContentsMargins(0, 0, 0, 0);
    siteLayout->setSpacing(0);
    SiteFailureLine = new TSourceFailureLine(sitePage);
    siteLayout->addWidget(SiteFailureLine);
    siteLayout->addWidget(sListView2);
    sPageControl1->addTab(sitePage, QStringLiteral("网站直播"));
    sPageControl1->addTab(sListView3, QStringLiteral("专家在线"));
    // Blog and expert lines sit over their lists, while the site line is laid out above its list.
    BlogLine = TSourceFailureLine::OverList(sListView1);
    ExpertLine = TSourceFailureLine::OverList(sListView3);

    sPanel1 = new QFrame;
    sSplitter1 = new QSplitter(Qt::Vertical, this);
    sSplitter1->addWidget(sPageControl1);
    sSplitter1->addWidget(sPanel1);
    sSplitter1->setChildrenCollapsible(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(sSplitter1);

    // Mouse presses reach the viewport, not the tree widget, so the filter goes there and
    // eventFilter routes them.
    sListView1->viewport()->installEventFilter(this);
    sListView2->viewport()->installEventFilter(this);
    connect(sPageControl1, &QTabWidget::currentChanged, this, &TFrameNews::sPageControl1Change);
    // The sequence is press (clears the flag), then changed (sets it if the box toggled), then
    // clicked (skips navigation when set).
    connect(sListView3, &QListWidget::itemPressed, this, [this] { m_checkToggledByClick = false; });
    connect(sListView3, &QListWidget::itemChanged, this, &TFrameNews::ExpertChanged);
    connect(sListView3, &QListWidget::itemClicked, this, &TFrameNews::ExpertClicked);
}

TFrameNews::~TFrameNews()
{
    // The global is only cleared while it still refers to this panel.
    if (FrameNews == this)
        FrameNews = nullptr;
    // Shutdown normally stops the schedulers first; if not, they must stop before this panel goes.
    if (m_siteThread && RegisteredWorker(WorkerSlot::LiveSites) == m_siteThread) {
        RegisterWorker(WorkerSlot::LiveSites, nullptr);
        StopWorker(m_siteThread);
    }
    if (m_feedThread && RegisteredWorker(WorkerSlot::FeedScheduler) == m_feedThread) {
        RegisterWorker(WorkerSlot::FeedScheduler, nullptr);
        StopWorker(m_feedThread);
    }
}

void TFrameNews::Init(const Schedule &schedule)
{
    {
        // The blocker keeps sPageControl1Change from running, so no worker is woken before it
        // exists.
        const QSignalBlocker quiet(sPageControl1);
        sPageControl1->setCurrentIndex(SitePage);
    }
    // The browser exists only from here on, which is why Go and ExpertClicked test MyWeb for null.
    MyWeb = NewWebEx(sPanel1, QString());
    if (sListView3->count() == 0)
        ExpertLine->ShowLoading(); // the playlist is fetched once the panel is up
    // The blog playlist (and its watchers) arrives through WM_NEWS_PLAYLIST once it is fetched.
    if (!m_siteThread) {
        SiteFailureLine->ShowLoading();
        m_siteThread =
            StartWorker<TLiveNewsThread>(this, m_shownLive, schedule.siteCycleMs, schedule.liveSources);
        RegisterWorker(WorkerSlot::LiveSites, m_siteThread);
    }
    if (!m_feedThread) {
        // Repeats stored by earlier builds go before the first fetch.
        PrepareFeedStore();
        m_feedThread = StartWorker<TRssListThread>(this, schedule.feedCycleMs, schedule.feedGroupPauseMs);
        RegisterWorker(WorkerSlot::FeedScheduler, m_feedThread);
    }
}

void TFrameNews::GetBlog()
{
    // Filled unsorted in the store's order (newest, then by source), then sorted once: the sort
    // is stable, so equal times keep that order.
    sListView1->setSortingEnabled(false);
    sListView1->clear();
    // The store yields at most 100 items.
    for (const StoredFeedItem &item : LatestFeedItems(100))
        AddNewsRow(sListView1, {item.dt, item.title, item.author, item.url});
    SortNewsList(sListView1);
    if (sListView1->topLevelItemCount() == 0)
        BlogLine->ShowEmpty();
    else
        BlogLine->Clear();
}

void TFrameNews::ShowBlogComments()
{
    GetBlog();
    // The blocker keeps the tab-change handler from refilling the list again and waking the feed
    // cycle.
    const QSignalBlocker quiet(sPageControl1);
    sPageControl1->setCurrentIndex(BlogPage);
}

void TFrameNews::sPageControl1Change(int index)
{
    // Selecting a tab by hand wakes that tab's worker; the blog tab is also refilled from the
    // store first.
    if (index == BlogPage) {
        GetBlog();
        if (m_feedThread)
            m_feedThread->SetEvent();
    } else if (index == SitePage) {
        if (m_siteThread)
            m_siteThread->SetEvent();
    }
}

bool TFrameNews::event(QEvent *e)
{
    // Handled message types return true so QFrame never sees them; all others go to QFrame.
    const int type = int(e->type());
    if (type == WM_NEWS_FEED) {
        WMNewsFeed(static_cast<TMessageEvent *>(e));
        return true;
    }
    if (type == WM_NEWS_PLAYLIST) {
        WMNewsPlaylist(static_cast<TMessageEvent *>(e));
        return true;
    }
    return QFrame::event(e);
}

void TFrameNews::WMNewsFeed(TMessageEvent *m)
{
    // An error text wins; an empty text means no items if the list is still empty, and otherwise
    // the line is cleared.
    if (m->WParam == TLiveNewsThread::kFailureLine) {
        // Posted after the cycle's items: an empty text with an empty list is an answer without items.
        if (const auto *line = m->Record<TShortTextRecord>()) {
            if (!line->Text.isEmpty())
                SiteFailureLine->ShowText(line->Text);
            else if (sListView2->topLevelItemCount() == 0)
                SiteFailureLine->ShowEmpty();
            else
                SiteFailureLine->Clear();
        }
        return;
    }
    const TNewsItem *item = m->Record<TNewsItem>();
    if (!item)
        return;
    // WParam 1 marks a site item; any other value is taken as a feed item.
    if (m->WParam == 1) {
        // The worker tests the shown addresses too, but the list may have changed since.
        if (!m_shownLive->Add(item->Url))
            return;
        QTreeWidgetItem *row = AddNewsRow(sListView2, rowStrings(*item));
        // The first row clears only the waiting state, so a failure text already shown stays.
        if (SiteFailureLine->Loading())
            SiteFailureLine->Clear();
        // Important rows are painted red in every column.
        if (item->Important)
            for (int column = 0; column < sListView2->columnCount(); ++column)
                row->setForeground(column, QColor(Qt::red));
        return;
    }
    // A feed item: stored (the record stays the sender's) and listed, in that order. One the store
    // already holds is ignored, so the sender does not hand it on; without a store it is still listed.
    if (StoreFeedItem(*item) == FeedStoreResult::Skipped) {
        m->ignore();
        return;
    }
    // A row now exists, so any empty notice over the blog list goes.
    AddNewsRow(sListView1, rowStrings(*item));
    BlogLine->Clear();
}

void TFrameNews::WMNewsPlaylist(TMessageEvent *m)
{
    if (m->WParam == TPlayListThread::kStateLine) {
        if (const auto *line = m->Record<TShortTextRecord>()) {
            if (!line->Text.isEmpty())
                ExpertLine->ShowText(line->Text);
            else if (sListView3->count() == 0)
                ExpertLine->ShowEmpty();
            else
                ExpertLine->Clear();
        }
        return;
    }
    // Ownership leaves the message here and moves into m_playlist, so the pointer stored on the
    // list item stays valid.
    std::unique_ptr<TRssItem> record = m->Take<TRssItem>();
    if (!record)
        return;
    TRssItem *entry = record.get();
    // The blocker stops setCheckState from reaching ExpertChanged and saving the state again.
    const QSignalBlocker quiet(sListView3);
    auto *item = new QListWidgetItem(ExpertPicture(entry->Id), entry->Name.text(), sListView3);
    item->setData(Qt::UserRole, QVariant::fromValue<void *>(entry));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    const bool ticked = ExpertTicked(item->text());
    item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    // Id is read for the picture first, then reused as the tick state (1 or 0) that ExpertChanged
    // compares against.
    entry->Id = ticked ? 1 : 0;
    m_playlist.push_back(std::move(record));
    ExpertLine->Clear();
    if (onExpertAdded)
        onExpertAdded(entry);
}

void TFrameNews::ExpertChanged(QListWidgetItem *item)
{
    TRssItem *entry = recordOf(item);
    if (!entry)
        return;
    // When the stored state already matches, the change is not a toggle of the box (for example, a
    // programmatic set) and is ignored.
    const int state = item->checkState() == Qt::Checked ? 1 : 0;
    if (entry->Id == state)
        return; // another change of the item
    m_checkToggledByClick = true;
    SetEntryTickState(*entry, state); // its watcher reads it
    SaveExpertState(item->text(), state);
}

void TFrameNews::ExpertClicked(QListWidgetItem *item)
{
    // The flag is consumed so that only the click that toggled the box skips navigation.
    if (m_checkToggledByClick) {
        m_checkToggledByClick = false;
        return;
    }
    const TRssItem *entry = recordOf(item);
    if (!entry)
        return;
    // An entry with no address shows the blank page instead.
    if (entry->Url.isEmpty()) {
        if (MyWeb)
            MyWeb->load(BlankPage());
        return;
    }
    Go(entry->Url);
}

void TFrameNews::resizeEvent(QResizeEvent *e)
{
    QFrame::resizeEvent(e);
    // The lists and the page share the height until the user moves the splitter.
    if (!m_splitPlaced && height() > 100) {
        m_splitPlaced = true;
        const int h = sSplitter1->height();
        sSplitter1->setSizes({h - h / 2, h / 2});
    }
}

bool TFrameNews::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::MouseButtonPress) {
        auto *press = static_cast<QMouseEvent *>(e);
        if (watched == sListView1->viewport())
            ListMouseDown(sListView1, press->position().toPoint());
        else if (watched == sListView2->viewport())
            ListMouseDown(sListView2, press->position().toPoint());
    }
    // The press is not consumed, so the list still selects the row.
    return QFrame::eventFilter(watched, e);
}

void TFrameNews::ListMouseDown(QTreeWidget *list, const QPoint &pos)
{
    const QTreeWidgetItem *row = list->itemAt(pos);
    if (!row)
        return;
    // The row's source and address are combined, and the result is still filtered in Go.
    Go(LiveRowAddress(row->text(SourceColumn), row->text(UrlColumn)));
}

void TFrameNews::Go(const QString &address)
{
    // Addresses come from outside pages: only web addresses are opened.
    const QString safe = LiveRowAddress(QString(), address);
    if (MyWeb && !safe.isEmpty())
        Navigate(MyWeb, safe);
}
