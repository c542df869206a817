#pragma once

#include "start_figures.h"

#include <QString>

class QUrl;

// The start page of the 浏览 tab as one HTML text, built from the figures alone: no script, no
// outside style or picture. Every text from a service is escaped, and only http(s) addresses
// become news links. A stock links to "tarsel:stock/<code>", a section heading to the tab that
// lists it in full ("tarsel:tab/<name>"); the pane turns such a link into the panel's action.
QString BuildStartPage(const StartFigures &figures);

// What a link of the start page asks for.
struct StartLink {
    enum Kind { None, Stock, Tab } kind = None;
    QString value; // Stock: six digits; Tab: "live", "blog", "money", "bbd", "data"
};
// None for anything that is not one of the start page's own links (a news address, a typo).
StartLink ParseStartLink(const QUrl &url);

// "正在加载…" and the one-line failure as the page shows them, for tests and the panes.
QString StartLoadingText();
