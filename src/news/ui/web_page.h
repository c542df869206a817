#pragma once

#include <QWebEnginePage>

#include <functional>

// The page behind every pane: on the program's profile, and a page that fails to load (no
// connection, an HTTP error) is replaced by the blank page without a message. A load the user
// stopped or a newer navigation replaced is no failure.
class TarselWebPage : public QWebEnginePage
{
    Q_OBJECT
public:
    explicit TarselWebPage(QObject *parent = nullptr);

    // A pane that shows a page of its own may take a failed load over (instead of the blank
    // page), with the failed address and the reason ("HTTP 404", "拒绝连接", ...).
    std::function<void(const QUrl &url, const QString &why)> onLoadFailed;
    // Sees every navigation first; false cancels it (the start page's own links).
    std::function<bool(const QUrl &url, NavigationType type, bool isMainFrame)> navigationFilter;

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
};

class QFrame;
class QWebEngineLoadingInfo;

// Why a load failed, in the words of the source-health window.
QString LoadFailureText(const QWebEngineLoadingInfo &info);

class QWebEngineView;

// Fills a pane (a frame without border) with one browser on a TarselWebPage and returns it.
QWebEngineView *FillPaneWithBrowser(QFrame *pane);
