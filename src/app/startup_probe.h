#pragma once

class QWidget;

// For the benchmarks (TARSEL_STARTUP_PROBE set): prints "first-paint" on standard output (flushed)
// when window is first painted; with TARSEL_STARTUP_PROBE=all-tabs it then shows every tab once and
// prints "all-tabs-open <number of web views>". Also marks the first paint in the start-up trace.
void ReportFirstPaint(QWidget *window);
