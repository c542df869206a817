#pragma once

#include <QString>

class QWidget;

// Shows an HTML text in a browser without navigating to an address. The text is handed over as
// Unicode, so Chinese text arrives intact. A widget that is not a browser shows nothing.
// The page is replaced asynchronously: a caller that edits the new document waits for the
// browser's loadFinished first. Texts over 2 MB are not shown (the engine's limit).
void ShowHtml(QWidget *browser, const QString &html);

// Opens the address in a separate 800 × 600 browser window of ours at 0,0, without menu,
// address, tool or status bar. Nobody keeps the window: it deletes itself when closed.
QWidget *OpenInIeWindow(const QString &address);
