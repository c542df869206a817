#pragma once

#include <QWebEnginePage>

// The page behind every pane: on the program's profile, and a page that fails to load (no
// connection, an HTTP error) is replaced by the blank page without a message. A load the user
// stopped or a newer navigation replaced is no failure.
class TarselWebPage : public QWebEnginePage
{
    Q_OBJECT
public:
    explicit TarselWebPage(QObject *parent = nullptr);
};

class QFrame;
class QWebEngineView;

// Fills a pane (a frame without border) with one browser on a TarselWebPage and returns it.
QWebEngineView *FillPaneWithBrowser(QFrame *pane);
