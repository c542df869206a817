#pragma once

#include <functional>

// SIGTERM and SIGINT (a desktop session's logout, Ctrl+C) run onTerminate on the event loop,
// so the program shuts down the same way as when its window is closed.
void HandleTerminationSignals(std::function<void()> onTerminate);
