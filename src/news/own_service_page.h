#pragma once

#include <QString>

// What a pane of the program's own web service shows when it cannot show that service's page:
// what the pane is for, why it is empty (no service set, or the service's error), a retry button
// ("tarsel:retry") and a link to the 数据源状态 window ("tarsel:health"). All text is escaped.
struct OwnServicePane {
    QString title;   // "内参"
    QString purpose; // one sentence: what the pane shows when its service answers
};

// address: the page that failed ("" when no service is set); why: the failure ("拒绝连接").
QString OwnServiceNoticeHtml(const OwnServicePane &pane, const QString &address, const QString &why);

// The panes' own descriptions.
OwnServicePane InsiderPane();
OwnServicePane GoodNewsPane();
OwnServicePane VideoPane();
