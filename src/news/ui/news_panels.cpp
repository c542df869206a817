#include "news_panels.h"

#include "frame_news.h"
#include "shell.h"

namespace
{

QWidget *createNews(QWidget *sheet)
{
    FrameNews = new TFrameNews(sheet);
    FrameNews->Init();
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
