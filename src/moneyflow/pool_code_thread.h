#pragma once

#include "thread_base.h"

#include <QPointer>

// Builds one stock's DDX card with the given price text and posts it to the pool panel (element
// "info") with WM_POOL_RESULT, unless the card is empty or could not be built. Deletes itself.
class TGetPoolCodeThread : public TOneShotThread
{
    Q_OBJECT
public:
    // Create on the panel's thread.
    TGetPoolCodeThread(QObject *panel, int request, const QString &code, const QString &price);

protected:
    void Execute() override;

private:
    const QPointer<QObject> FHandle;
    const int FRequest;
    const QString FCode;
    const QString FPrice;
};
