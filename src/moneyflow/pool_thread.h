#pragma once

#include "thread_base.h"

#include <QPointer>
#include <QStringList>

// One request to the pool service, posting its answer to the pool panel with WM_POOL_RESULT:
// without a code, one page of the listing (the page count, then the rows in one batch); with a
// market code, that stock's pool-history card (element "list"). A page request ends with a
// TPoolDoneRecord that says whether the service answered and, if not, why. Deletes itself when done.
class TGetPoolThread : public TOneShotThread
{
    Q_OBJECT
public:
    // Create on the panel's thread. poolCaptions is a copy of the pool-type captions, taken now,
    // so the worker never reads the panel's controls.
    TGetPoolThread(QObject *panel, int request, const QString &code, int page, int pt,
                   const QStringList &poolCaptions);

protected:
    void Execute() override;

private:
    void LoadPage();
    void LoadCard();

    const QPointer<QObject> FHandle;
    const int FRequest;
    const QString FCode;
    const int FPage;
    const int FPt;
    const QStringList FCaptions;
};
