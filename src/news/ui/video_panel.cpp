/*
 * Registers a factory that builds and initializes the video panel, and installs the shell's
 * close-video call.
 */
#include "video_panel.h"

#include "frame_vidio.h"
#include "shell.h"

namespace
{

QWidget *createVidio(QWidget *sheet)
{
    FrameVidio = new TFrameVidio(sheet);
    FrameVidio->Init();
    return FrameVidio;
}

} // namespace

void RegisterVideoPanel()
{
    RegisterLeftPanel(LeftTab::Video, createVidio);
    Shell().closeVideoWindow = CloseVideoWindow;
}
