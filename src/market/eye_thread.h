#pragma once

#include "eye_request.h"
#include "thread_base.h"

#include <QPointer>

// One screen's request: fetches FCode (the whole address) and reads the answer of screen FIndex.
// A screen the living sources answer asks the Screens sources in their order instead: the living
// one works the screen out from choices, the Part's fetches FCode.
// When the body is an answer (also one without stocks) it posts a TEyeAnswer with WM_EYE_RESULT
// (wParam 0), then one TEyeRecord per stock (wParam 1), both carrying the run number; a failed
// fetch posts nothing. One-shot; a panel that is gone by then gets nothing.
class TEyeThread : public TThreadBase3
{
    Q_OBJECT
public:
    TEyeThread(QObject *panel, const QString &address, int screen, qint32 run = 0,
               const EyeChoices &choices = EyeChoices());

protected:
    void Execute() override;

private:
    QPointer<QObject> m_panel;
    qint32 m_run;
    const EyeChoices m_choices;
};
