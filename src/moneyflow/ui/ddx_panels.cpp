/*
 * Registers the DDX frame as the Money tab's panel and installs the shell's snapshot-viewer entry.
 */
#include "ddx_panels.h"

#include "form_top_view.h"
#include "frame_dde.h"
#include "shell.h"

#include <QLayout>
#include <QVBoxLayout>

namespace
{

QWidget *createDde(QWidget *sheet)
{
    auto *frame = new TFrameDDE(sheet);
    // A sheet without a layout gets a margin-free vertical one, so the frame fills it.
    if (!sheet->layout()) {
        auto *layout = new QVBoxLayout(sheet);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    sheet->layout()->addWidget(frame);
    FrameDDE = frame;
    frame->Init();
    return frame;
}

} // namespace

void RegisterDdxPanel()
{
    RegisterMainPanel(MainTab::Money, createDde);
    Shell().showSnapshotViewer = [](const QString &code) { ShowSnapshotViewer(code); };
}
