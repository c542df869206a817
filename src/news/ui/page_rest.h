#pragma once

#include <QObject>
#include <QPointer>

class QTimer;
class QWebEnginePage;

// Lets a pane's page rest while the pane is hidden: frozen (no script runs, no timer fires) once
// it has been hidden for freezeMs, discarded (its renderer's memory given back) once hidden for
// discardMs, and active again as soon as it shows; a discarded page then loads again, and its
// pane puts its own content back on that load as on any other. A page that plays sound is not
// frozen (the engine recommends it stays active), and one whose fields hold what the user typed
// is frozen but never discarded, since loading it again would lose the typing.
class TPageRest : public QObject
{
    Q_OBJECT
public:
    static constexpr int kFreezeMs = 10 * 1000;
    static constexpr int kDiscardMs = 5 * 60 * 1000;

    TPageRest(QWebEnginePage *page, int freezeMs, int discardMs);

private:
    void visibleChanged(bool visible);
    void step();
    void freeze(bool typedInput);

    QPointer<QWebEnginePage> m_page;
    QTimer *m_timer;
    int m_freezeMs;
    int m_discardMs;
    bool m_keep = false; // typed input: never discarded
    int m_asked = 0;     // the freeze asked for (a newer one replaces it)
};

// The program's rule for its panes (TARSEL_PAGE_REST="<freeze ms>,<discard ms>" replaces the
// delays, for the benchmarks).
void LetPageRestWhenHidden(QWebEnginePage *page);
