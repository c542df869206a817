#pragma once

// With TARSEL_STARTUP_TRACE set, each call prints one line on standard error: the milliseconds
// since the process started, since the previous step, and what just finished. Without it a call
// costs one flag test. Any thread may call; a step named once is printed once.
void StartupStep(const char *what);

// The same for a step that ran beside the others (another thread): what it took on its own.
void StartupStepTook(const char *what, double ms);

bool StartupTraceOn();
