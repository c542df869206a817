/*
 * Puts one event filter on a view and, through ChildAdded and ChildPolished, on every widget that
 * later appears under it, so input to the engine's render widget is seen too. Mouse, touch and key
 * events stamp the time from one shared monotonic clock. A Ctrl+N key press or shortcut override
 * is consumed before any stamp is taken.
 */
#include "pane_input_filter.h"

#include <QChildEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QWidget>

namespace
{

bool isCtrlN(QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    return key->key() == Qt::Key_N && (key->modifiers() & Qt::ControlModifier);
}

} // namespace

PaneInputFilter::PaneInputFilter(QWidget *view) : QObject(view)
{
    watch(view);
}

qint64 PaneInputFilter::nowMs()
{
    // The clock starts on the first call, so the values count from the first use; only their
    // differences and order matter.
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

void PaneInputFilter::watch(QWidget *widget)
{
    widget->installEventFilter(this);
    for (QWidget *child : widget->findChildren<QWidget *>())
        child->installEventFilter(this);
}

bool PaneInputFilter::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
    case QEvent::ChildPolished:
        if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
            watch(child);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
        m_lastInputMs = nowMs();
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
        if (isCtrlN(event))
            return true;
        m_lastInputMs = nowMs();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
