#include "bbd_panel.h"

#include "blog_play_thread.h"
#include "frame_bbd.h"
#include "shell.h"

#include <QLayout>
#include <QVBoxLayout>

namespace
{

QWidget *createBbdPanel(QWidget *sheet)
{
    auto *frame = new TFrameBBD(sheet);
    if (!sheet->layout()) {
        auto *layout = new QVBoxLayout(sheet);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    sheet->layout()->addWidget(frame);
    FrameBBD = frame;
    SetVelborChartReceiver(frame); // the analyst's blog watcher hands his article over from now on
    frame->Init();
    return frame;
}

} // namespace

void RegisterBbdPanel()
{
    RegisterMainPanel(MainTab::TarselK, createBbdPanel);
}
