/*
 * Registers the factory for the reports tab: it builds TFrameReport into the sheet, gives the
 * sheet a margin-free vertical layout if it has none, and sets the global before Init.
 */
#include "report_panel.h"

#include "frame_report.h"
#include "shell.h"

#include <QLayout>
#include <QVBoxLayout>

namespace
{

QWidget *createReport(QWidget *sheet)
{
    auto *frame = new TFrameReport(sheet);
    if (!sheet->layout()) {
        auto *layout = new QVBoxLayout(sheet);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    sheet->layout()->addWidget(frame);
    FrameReport = frame;
    frame->Init();
    return frame;
}

} // namespace

void RegisterReportPanel()
{
    RegisterMainPanel(MainTab::Reports, createReport);
}
