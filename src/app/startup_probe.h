#pragma once

class QWidget;

// Prints "first-paint" on standard output (flushed) when window is first painted.
void ReportFirstPaint(QWidget *window);
