#include "web_update_thread.h"

#include "ui_thread_call.h"

TWebUpdateThread::TWebUpdateThread(WebUpdateInputs inputs, std::function<void()> closeMainWindow,
                                   ScriptStarter startScript)
    : FInputs(std::move(inputs)), FCloseMainWindow(std::move(closeMainWindow)),
      FStartScript(std::move(startScript))
{
}

void TWebUpdateThread::Execute()
{
    const WebUpdateResult result = PrepareWebUpdate(FInputs);
    if (result.outcome != WebUpdateOutcome::ScriptWritten || Terminated())
        return;
    // If the script cannot start, it stays beside the program and the program runs on.
    if (!FStartScript || !FStartScript(result.scriptPath, FInputs.programFolder))
        return;
    if (FCloseMainWindow)
        RunOnUiThread(FCloseMainWindow);
}
