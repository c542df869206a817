#pragma once

#include "source_chooser.h"

#include <QLabel>

class QAbstractScrollArea;

// One line in a list area: "正在加载…" while a list waits for its first answer, "无数据" when the
// answer held no rows, and when every source of a request failed, which services were asked and
// why they failed, with a link that opens the 数据源状态 window (Shell().showSourceHealth).
class TSourceFailureLine : public QLabel
{
    Q_OBJECT
public:
    explicit TSourceFailureLine(QWidget *parent = nullptr);
    // A line over the top of a list's rows (for panels without room for a line of their own); it
    // keeps to the list's width.
    static TSourceFailureLine *OverList(QAbstractScrollArea *list);

    // Shows the line for these failures; an empty list hides it.
    void ShowFailures(const QList<SourceFailure> &failures);
    // Shows the line with a text made by SourceFailuresText (a worker's); empty hides it.
    void ShowText(const QString &text);
    void Clear() { ShowFailures({}); }
    void ShowLoading(); // "正在加载…"
    void ShowEmpty();   // "无数据"
    bool Loading() const { return m_state == State::Loading; }
    QString PlainText() const { return m_plain; } // tests

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    enum class State { Hidden, Loading, Empty, Failed };
    void showPlain(const QString &text, State state);
    // Over a list: as wide as its rows and as high as the text needs there.
    void fitOverList();

    QString m_plain;
    State m_state = State::Hidden;
    bool m_overList = false;
};
