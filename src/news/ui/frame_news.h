#pragma once

#include "records.h"

#include <QFrame>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class LiveUrlSet;
class QListWidget;
class QListWidgetItem;
class QSplitter;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWebEngineView;
class TMessageEvent;
class TRssListThread;
class TSourceFailureLine;
class TLiveNewsThread;

// The "直播" tab: items of the user's feeds (博客点评), the 7×24 news of the [Sources] LiveNews
// sites (网站直播; items the site marks in red) and the experts of the blog playlist (专家在线), with a
// browser pane below that shows the page of the row the user presses. Created with the main window; its
// schedulers run all day.
class TFrameNews : public QFrame
{
    Q_OBJECT
public:
    enum Page { BlogPage = 0, SitePage = 1, ExpertPage = 2 };
    // Row strings: caption time, then title, source and the address (kept, never shown).
    enum Column { TimeColumn = 0, TitleColumn = 1, SourceColumn = 2, UrlColumn = 3 };

    // How often the schedulers run; tests shorten them.
    struct Schedule {
        int siteCycleMs;         // [Sources] LiveNewsSeconds
        QStringList liveSources; // empty: [Sources] LiveNews
        int feedCycleMs;
        int feedGroupPauseMs;
        Schedule();
    };

    explicit TFrameNews(QWidget *parent = nullptr);
    ~TFrameNews() override; // stops its schedulers if shutdown has not

    // Shows 网站直播, builds the browser pane and starts the site and feed schedulers (registered
    // for shutdown). Run once.
    void Init(const Schedule &schedule = Schedule());
    // Refills 博客点评 with the 100 newest stored feed items.
    void GetBlog();
    // GetBlog and show 博客点评, without the tab-change rules (the feed cycle is not woken).
    void ShowBlogComments();

    TLiveNewsThread *SiteThread() const { return m_siteThread; }
    TRssListThread *FeedThread() const { return m_feedThread; }
    // Every playlist entry received, in order; the records live as long as the panel.
    const std::vector<std::unique_ptr<TRssItem>> &PlaylistItems() const { return m_playlist; }
    // Called for each new playlist entry, to start its blog watcher.
    std::function<void(TRssItem *)> onExpertAdded;

    QTabWidget *sPageControl1;
    QTreeWidget *sListView1;             // 博客点评
    QTreeWidget *sListView2;             // 网站直播
    TSourceFailureLine *SiteFailureLine; // above 网站直播: waiting, no items, or every source failing
    TSourceFailureLine *BlogLine;        // over 博客点评: no stored items
    QListWidget *sListView3;             // 专家在线
    TSourceFailureLine *ExpertLine;      // over 专家在线: waiting, none, or why the playlist failed
    QSplitter *sSplitter1;
    QFrame *sPanel1; // holds the browser pane
    QWebEngineView *MyWeb = nullptr;

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void sPageControl1Change(int index);
    void WMNewsFeed(TMessageEvent *m);
    void WMNewsPlaylist(TMessageEvent *m);
    void ListMouseDown(QTreeWidget *list, const QPoint &pos);
    void ExpertChanged(QListWidgetItem *item);
    void ExpertClicked(QListWidgetItem *item);
    void Go(const QString &address);

    std::shared_ptr<LiveUrlSet> m_shownLive;
    TLiveNewsThread *m_siteThread = nullptr;
    TRssListThread *m_feedThread = nullptr;
    std::vector<std::unique_ptr<TRssItem>> m_playlist;
    bool m_checkToggledByClick = false;
    bool m_splitPlaced = false;
};

// The one live-news panel; null until the main window has created it.
extern TFrameNews *FrameNews;
