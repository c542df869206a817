#pragma once

#include "own_service_page.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QWebEngineView;

// Keeps a pane of the own web service from going blank: with no service set, or when its page does
// not load, the pane shows a small local page that says what it is for and why it is empty, with a
// retry button and a link to the 数据源状态 window. With a service that answers, pages load as ever.
class TOwnServiceGuard : public QObject
{
    Q_OBJECT
public:
    // The browser's page must be the program's (FillPaneWithBrowser); the guard lives as long as it.
    TOwnServiceGuard(QWebEngineView *web, OwnServicePane pane);

    // Opens an address of the own service (SiteUrl: empty when none is set).
    void Go(const QString &address);
    bool NoticeShown() const { return m_noticeShown; }
    QString NoticeHtml() const { return m_notice; } // the last notice shown

    // What 重试 does; by default the last address again.
    std::function<void()> onRetry;

private:
    void showNotice(const QString &address, const QString &why);
    bool filter(const QUrl &url);

    QPointer<QWebEngineView> m_web;
    OwnServicePane m_pane;
    QString m_last;
    QString m_notice;
    bool m_noticeShown = false;
};
