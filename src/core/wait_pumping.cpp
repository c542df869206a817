/*
 * Waits ms milliseconds in 1 ms rounds that handle pending events and then sleep, returning early
 * once this thread's fetch canceller reports cancellation.
 */
#include "wait_pumping.h"

#include "fetch_canceller.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

void WaitPumping(int ms)
{
    if (ms <= 0)
        return;
    QElapsedTimer clock;
    clock.start();
    FetchCanceller &canceller = FetchCanceller::forCurrentThread();
    while (clock.elapsed() < ms) {
        if (canceller.isCancelled())
            return;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        QThread::msleep(1);
    }
}
