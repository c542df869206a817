#pragma once

#include "thread_base.h"

#include <QPointer>

// One screen's request: fetches FCode (the whole address), reads the answer of screen FIndex and
// posts one TEyeRecord per stock with WM_EYE_RESULT (wParam 1) to the panel. One-shot; a panel
// that is gone by then gets nothing.
class TEyeThread : public TThreadBase3
{
    Q_OBJECT
public:
    TEyeThread(QObject *panel, const QString &address, int screen);

protected:
    void Execute() override;

private:
    QPointer<QObject> m_panel;
};
