#include "pool_records.h"

#include "ui_thread_call.h"

#include <QCoreApplication>

void PostPoolResult(const QPointer<QObject> &receiver, int wParam, std::unique_ptr<TPayload> record)
{
    auto event = std::make_shared<TMessageEvent>(WM_POOL_RESULT, wParam, std::move(record));
    RunOnUiThread([receiver, event] {
        // Already a queued call on the panel's thread: deliver at once, or drop when it is gone.
        if (receiver)
            QCoreApplication::sendEvent(receiver, event.get());
    });
}
