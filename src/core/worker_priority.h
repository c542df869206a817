#pragma once

// Workers parse long replies while the window draws; on a busy desktop the window's thread must win
// the core. Lowers the calling thread's scheduling priority (its nice value) by a few steps; the
// window's thread keeps its own.
void LowerWorkerThreadPriority();
