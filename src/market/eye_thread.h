#pragma once

#include "thread_base.h"

#include <QPointer>

// One screen's request: fetches FCode (the whole address) and reads the answer of screen FIndex.
// When the body is an answer (also one without stocks) it posts a TEyeAnswer with WM_EYE_RESULT
// (wParam 0), then one TEyeRecord per stock (wParam 1), both carrying the run number; a failed
// fetch posts nothing. One-shot; a panel that is gone by then gets nothing.
class TEyeThread : public TThreadBase3
{
    Q_OBJECT
public:
    TEyeThread(QObject *panel, const QString &address, int screen, qint32 run = 0);

protected:
    void Execute() override;

private:
    QPointer<QObject> m_panel;
    qint32 m_run;
};
