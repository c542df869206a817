#pragma once

#include "thread_base.h"

#include <QPointer>

// Fetches the suggestions for one typed text and posts the reply to the edit box that asked, as
// a TShortTextRecord (cut at 255 GBK bytes) with WM_CODE_SUGGEST and the request's number as
// wParam, so that the box can tell a late reply to an older text. An edit box that is gone by
// then gets nothing. Deletes itself when done.
class TCodeThread : public TOneShotThread
{
    Q_OBJECT
public:
    // Create on the user-interface thread (the edit box's thread).
    TCodeThread(QObject *editBox, const QString &code, int request = 0);

protected:
    void Execute() override;

private:
    QPointer<QObject> FHandle;
    const QString FCode;
    const int FRequest;
};
