#include "messages.h"

#include <QMetaObject>
#include <QThread>

void SendMessage(QObject *receiver, TMessageEvent &event)
{
    if (!receiver)
        return;
    if (QThread::currentThread() == receiver->thread()) {
        QCoreApplication::sendEvent(receiver, &event);
        return;
    }
    QPointer<QObject> target(receiver);
    QMetaObject::invokeMethod(
        receiver,
        [target, &event] {
            if (target)
                QCoreApplication::sendEvent(target, &event);
        },
        Qt::BlockingQueuedConnection);
}
