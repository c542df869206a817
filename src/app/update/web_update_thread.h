#pragma once

#include "thread_base.h"
#include "update_script.h"
#include "web_update.h"

#include <functional>

// The start-up update: a one-shot worker that prepares the update (PrepareWebUpdate), starts the
// install script and then asks the main window to close through its normal shutdown. When there
// is nothing to install, or anything fails, it ends without a word and the program runs on.
class TWebUpdateThread : public TOneShotThread
{
    Q_OBJECT
public:
    // Starts the script detached; true when it started. Tests put a stand-in here.
    using ScriptStarter = std::function<bool(const QString &scriptPath, const QString &workingFolder)>;

    // closeMainWindow runs on the user-interface thread, posted after the script has started.
    TWebUpdateThread(WebUpdateInputs inputs, std::function<void()> closeMainWindow,
                     ScriptStarter startScript = &StartUpdateScript);

private:
    void Execute() override;

    const WebUpdateInputs FInputs;
    const std::function<void()> FCloseMainWindow;
    const ScriptStarter FStartScript;
};
