#include "search_panel.h"

#include "frame_search.h"
#include "shell.h"

namespace
{

QWidget *createSearch(QWidget *sheet)
{
    auto *frame = new TFrameSearch(sheet);
    FrameSearch = frame;
    frame->Init();
    return frame;
}

} // namespace

void RegisterSearchPanel()
{
    RegisterMainPanel(MainTab::Search, createSearch);
    // OpenStockSearch has already made the tab active and built the panel when this runs.
    Shell().searchStock = [](const QString &code) {
        if (FrameSearch)
            FrameSearch->Search(code);
    };
}
