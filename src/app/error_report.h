#pragma once

#include <QString>

class QWidget;

// The standard error report: one plain sentence in a dialog that does not block the program,
// and the same line on standard error.
void ShowErrorReport(const QString &sentence, QWidget *parent = nullptr);
