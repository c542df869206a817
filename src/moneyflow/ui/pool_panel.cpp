/*
 * Registers a factory for the pool tab that builds the TFramePool into the tab's sheet, publishes
 * it as FramePool and has it ask for its first page.
 */
#include "pool_panel.h"

#include "frame_pool.h"
#include "shell.h"

#include <QLayout>
#include <QVBoxLayout>

namespace
{

QWidget *createPool(QWidget *sheet)
{
    auto *frame = new TFramePool(sheet);
    if (!sheet->layout()) {
        auto *layout = new QVBoxLayout(sheet);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    sheet->layout()->addWidget(frame);
    FramePool = frame;
    frame->InitPool();
    return frame;
}

} // namespace

void RegisterPoolPanel()
{
    RegisterMainPanel(MainTab::Pool, createPool);
}
