#include "startup_probe.h"

#include "button_tab_bar.h"
#include "startup_trace.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace
{

constexpr int kTabDwellMs = 600; // long enough for a panel to build and start its loads

void say(const char *line)
{
    std::fputs(line, stdout);
    std::fflush(stdout);
}

int countWebViews()
{
    int n = 0;
    for (QWidget *w : QApplication::allWidgets())
        n += w->inherits("QWebEngineView") ? 1 : 0;
    return n;
}

// Shows every page of both tab strips once, the way a user clicks through them, then goes back
// to the pages shown at start and says "all-tabs-open <web views>".
void visitEveryTab(QWidget *window)
{
    auto *main = window->findChild<ButtonTabWidget *>(QStringLiteral("pcMain"));
    auto *left = window->findChild<QTabWidget *>(QStringLiteral("pcLeft"));
    if (!main || !left)
        return say("all-tabs-open 0\n");
    QList<std::pair<QTabWidget *, int>> steps;
    // TARSEL_PROBE_SKIP="main:2,left:3" leaves those pages unopened.
    const QList<QByteArray> skip = qgetenv("TARSEL_PROBE_SKIP").split(',');
    for (int i = 0; i < main->count(); ++i)
        if (!main->buttonBar()->isButtonTab(i) && !skip.contains("main:" + QByteArray::number(i)))
            steps.append({main, i});
    for (int i = 1; i < left->count(); ++i)
        if (!skip.contains("left:" + QByteArray::number(i)))
            steps.append({left, i});
    // TARSEL_PROBE_LAST_TAB=<index> ends on that page of pcMain instead of the one shown at start.
    bool custom = false;
    const int last = qEnvironmentVariableIntValue("TARSEL_PROBE_LAST_TAB", &custom);
    steps.append({main, custom ? last : main->currentIndex()});
    steps.append({left, left->currentIndex()});
    int delay = 0;
    for (const auto &[tabs, index] : steps) {
        QTimer::singleShot(delay, tabs, [tabs = QPointer<QTabWidget>(tabs), index = index] {
            if (tabs)
                tabs->setCurrentIndex(index);
        });
        delay += kTabDwellMs;
    }
    QTimer::singleShot(delay, window, [] {
        std::printf("all-tabs-open %d\n", countWebViews());
        std::fflush(stdout);
    });
}

class FirstPaintFilter : public QObject
{
public:
    FirstPaintFilter(QWidget *window) : QObject(window), m_window(window) {}

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == QEvent::Paint) {
            StartupStep("first paint");
            const QByteArray probe = qgetenv("TARSEL_STARTUP_PROBE");
            if (!probe.isEmpty())
                say("first-paint\n");
            if (probe == "all-tabs")
                QTimer::singleShot(0, m_window, [w = m_window] { visitEveryTab(w); });
            watched->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    QWidget *m_window;
};

} // namespace

void ReportFirstPaint(QWidget *window)
{
    // The central widget paints once the whole window has been laid out.
    QWidget *target = window->findChild<QWidget *>(QStringLiteral("pcMain"));
    (target ? target : window)->installEventFilter(new FirstPaintFilter(window));
}
