#include "messages.h"

#include "handover_marks.h"
#include "ui_thread_call.h"

#include <QCoreApplication>
#include <QThread>

#ifdef TARSEL_TSAN
namespace
{

// Marks the take-over when any event reaches any receiver, before the receiver reads it. It never
// reads the event itself: Qt may deliver events whose sender wrote them on another thread.
class PostedEventsMark : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *) override
    {
        MarkTakeOver(PostedEventsKey());
        return false;
    }
};

void InstallPostedEventsMark()
{
    QCoreApplication *app = QCoreApplication::instance();
    auto *mark = new PostedEventsMark;
    mark->setParent(app);
    app->installEventFilter(mark);
}
Q_COREAPP_STARTUP_FUNCTION(InstallPostedEventsMark)

} // namespace
#endif

// An event that is dropped unread (its receiver went first) is freed on another thread.
TMessageEvent::~TMessageEvent()
{
    MarkTakeOver(PostedEventsKey());
}

void PostMessage(QObject *receiver, int message, int wParam, std::unique_ptr<TPayload> payload)
{
    if (!receiver)
        return;
    auto *event = new TMessageEvent(message, wParam, std::move(payload));
    MarkHandOver(PostedEventsKey());
    QCoreApplication::postEvent(receiver, event);
}

void SendMessage(QObject *receiver, TMessageEvent &event)
{
    if (!receiver)
        return;
    if (QThread::currentThread() == receiver->thread()) {
        QCoreApplication::sendEvent(receiver, &event);
        return;
    }
    QPointer<QObject> target(receiver);
    RunOnUiThreadAndWait([target, &event] {
        if (target)
            QCoreApplication::sendEvent(target, &event);
    });
}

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
