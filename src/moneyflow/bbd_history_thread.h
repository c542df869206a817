#pragma once

#include "thread_base.h"

#include <QObject>

// Reads the multi-day BBD history once and posts every point as WM_BBD_HISTORY with its section
// (1 to 6) as wParam; deletes itself when done.
class TBBDHistoryThread : public TThreadBase2
{
    Q_OBJECT
public:
    // address: the history file; receiver must outlive the worker.
    TBBDHistoryThread(QObject *receiver, const QString &address);

protected:
    void Execute() override;

private:
    QObject *const m_receiver;
};
