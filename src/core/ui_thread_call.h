#pragma once

#include <functional>

// Jobs for the user-interface thread from any thread, run in the order each thread queued them.
// The queue is ours (a mutex and a deque) so that the hand-over is visible to ThreadSanitizer;
// Qt only wakes the user-interface thread.

// Queues fn; it runs on the user-interface thread's event loop. Without an application it is dropped.
void RunOnUiThread(std::function<void()> fn);

// Runs fn on the user-interface thread and waits until it returned; on that thread it just calls fn.
// False when fn could not run (no application, or it closed before fn's turn).
bool RunOnUiThreadAndWait(const std::function<void()> &fn);
