/*
 * Registers the "数据" tab's factory, which adds a TFrameData to the sheet's layout (making a
 * margin-free one when there is none), stores it in FrameData and then calls Init.
 */
#include "data_panel.h"

#include "frame_data.h"
#include "shell.h"

#include <QLayout>
#include <QVBoxLayout>

namespace
{

QWidget *createData(QWidget *sheet)
{
    auto *frame = new TFrameData(sheet);
    if (!sheet->layout()) {
        auto *layout = new QVBoxLayout(sheet);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    sheet->layout()->addWidget(frame);
    FrameData = frame;
    frame->Init();
    return frame;
}

} // namespace

void RegisterDataPanel()
{
    RegisterMainPanel(MainTab::Data, createData);
}
