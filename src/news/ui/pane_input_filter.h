#pragma once

#include <QObject>

class QWidget;

// Watches a browser view and every widget it adds later (the engine creates its render widget
// lazily): remembers when the user last clicked or pressed a key there, for the pop-up blocker,
// and swallows Ctrl+N so that no new window opens from the keyboard.
class PaneInputFilter : public QObject
{
    Q_OBJECT
public:
    explicit PaneInputFilter(QWidget *view);

    // Monotonic milliseconds of the last input, -1 before the first.
    qint64 lastInputMs() const { return m_lastInputMs; }
    // The clock lastInputMs counts on.
    static qint64 nowMs();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch(QWidget *widget);

    qint64 m_lastInputMs = -1;
};
