/*
 * Registers a factory for the screens tab that puts a TFrameEye into the given sheet, first giving
 * the sheet a margin-free vertical layout when it has none.
 */
#include "eye_panel.h"

#include "frame_eye.h"
#include "shell.h"

#include <QLayout>
#include <QVBoxLayout>

namespace
{

QWidget *createEye(QWidget *sheet)
{
    auto *frame = new TFrameEye(sheet);
    if (!sheet->layout()) {
        auto *layout = new QVBoxLayout(sheet);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    sheet->layout()->addWidget(frame);
    FrameEye = frame;
    frame->SetupScreens();
    return frame;
}

} // namespace

void RegisterEyePanel()
{
    RegisterMainPanel(MainTab::Screens, createEye);
}
