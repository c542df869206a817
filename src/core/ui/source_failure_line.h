#pragma once

#include "source_chooser.h"

#include <QLabel>

// One line in a list area when every source of a request failed: which services were asked and
// why they failed, with a link that opens the 数据源状态 window (Shell().showSourceHealth).
class TSourceFailureLine : public QLabel
{
    Q_OBJECT
public:
    explicit TSourceFailureLine(QWidget *parent = nullptr);

    // Shows the line for these failures; an empty list hides it.
    void ShowFailures(const QList<SourceFailure> &failures);
    // Shows the line with a text made by SourceFailuresText (a worker's); empty hides it.
    void ShowText(const QString &text);
    void Clear() { ShowFailures({}); }
    QString PlainText() const { return m_plain; } // tests

private:
    QString m_plain;
};
