#pragma once

#include <QMessageBox>
#include <QString>

// True when text is a six-digit stock code; otherwise tells the user why and returns false.
bool CheckStockCode(const QString &text, QWidget *parent = nullptr);

// The message box of refused input and refused actions: caption "提示", one OK button, and the
// icon the occasion calls for (none for input errors).
void ShowHint(QWidget *parent, const QString &text, QMessageBox::Icon icon = QMessageBox::NoIcon);
