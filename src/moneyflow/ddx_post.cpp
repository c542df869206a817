#include "ddx_post.h"

#include <QCoreApplication>

void PostToPanel(const QPointer<QObject> &target, int message, int wParam, std::unique_ptr<TPayload> payload)
{
    // The pointer is only looked at on the target's own thread, where it cannot go stale under us.
    auto holder = std::make_shared<std::unique_ptr<TPayload>>(std::move(payload));
    RunOnUiThread([target, message, wParam, holder] {
        if (!target)
            return;
        TMessageEvent event(message, wParam, std::move(*holder));
        QCoreApplication::sendEvent(target, &event);
    });
}
