#include "news_panels.h"

#include "blog_play_thread.h"
#include "frame_news.h"
#include "playlist_thread.h"
#include "shell.h"

namespace
{

QWidget *createNews(QWidget *sheet)
{
    FrameNews = new TFrameNews(sheet);
    // Each expert's watcher reports to the main window, which holds this panel.
    FrameNews->onExpertAdded = [](TRssItem *entry) { StartBlogWatcher(entry, FrameNews->window()); };
    FrameNews->Init();
    StartPlaylistFetch(FrameNews);
    return FrameNews;
}

} // namespace

void RegisterNewsPanel()
{
    RegisterMainPanel(MainTab::Live, createNews);
    Shell().showBlogComments = [] {
        if (FrameNews)
            FrameNews->ShowBlogComments();
    };
}
