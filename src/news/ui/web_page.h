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
