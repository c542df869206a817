/*
 * Runs a blog watcher's cycle and keeps the values that cross threads. The tick state lives in the
 * entry's Id and goes through relaxed atomic references, because the user-interface thread writes
 * it while the watcher reads it. The BBD chart receiver is a process-wide atomic pointer. Each
 * Cycle picks the wait before the next cycle and fetches the article when needed. It also hands
 * Velbor's text to a one-shot scan and posts any added passage as a pop-up.
 */
#include "blog_play_thread.h"

#include "app_flags.h"
#include "blog_play_passage.h"
#include "blog_text.h"
#include "messages.h"
#include "records.h"
#include "velbor_thread.h"
#include "worker_registry.h"

#include <atomic>

namespace
{

std::atomic<QObject *> gVelborReceiver{nullptr};

} // namespace

int EntryTickState(const TRssItem &entry)
{
    return std::atomic_ref<qint32>(const_cast<qint32 &>(entry.Id)).load(std::memory_order_relaxed);
}

void SetEntryTickState(TRssItem &entry, int state)
{
    std::atomic_ref<qint32>(entry.Id).store(state, std::memory_order_relaxed);
}

void SetVelborChartReceiver(QObject *receiver)
{
    gVelborReceiver.store(receiver);
}

QObject *VelborChartReceiver()
{
    return gVelborReceiver.load();
}

TBlogPlayThread::TBlogPlayThread(TRssItem *entry, QObject *popupReceiver, Schedule schedule)
    : FRssItem(entry), m_popupReceiver(popupReceiver), m_schedule(schedule),
      m_isVelbor(entry->Name.text() == QStringView(kVelborName)), m_nextWaitMs(schedule.readMs)
{
}

void TBlogPlayThread::Cycle()
{
    const int id = EntryTickState(*FRssItem);
    // Unticked and not Velbor, no address, or watching switched off: nothing is read and the next
    // look comes after the shorter poll wait.
    if ((id == 0 && !m_isVelbor) || FRssItem->Url.isEmpty() || !BlogWatchOn) {
        m_nextWaitMs = m_schedule.pollMs;
        return;
    }
    m_nextWaitMs = m_schedule.readMs;
    const bool popups = PopupEnabled;
    QString text;
    if ((popups && id == 1) || m_isVelbor) {
        text = FetchBlogText(FRssItem->Url);
        if (m_isVelbor && !Terminated()) {
            if (QObject *chart = VelborChartReceiver())
                StartOneShot<TVelborThread>(chart, text);
        }
    }
    // A reading that failed (no text) keeps the reference, so what changed meanwhile still shows.
    if (!popups || id == 0 || Terminated() || text.isEmpty())
        return;
    // The first successful reading only becomes the reference, so no pop-up is posted for it.
    if (m_prev.isEmpty())
        m_prev = text;
    if (text == m_prev)
        return;
    const QString passage = ChangedPassage(m_prev, text);
    if (!passage.isEmpty())
        PostMessage(m_popupReceiver, WM_MAIN_POPUP, 0,
                    std::make_unique<TShortTextRecord>(BlogPopupText(passage, FRssItem->Name)));
    m_prev = text;
}

TBlogPlayThread *StartBlogWatcher(TRssItem *entry, QObject *popupReceiver, TBlogPlayThread::Schedule schedule)
{
    TBlogPlayThread *watcher = StartWorker<TBlogPlayThread>(entry, popupReceiver, schedule);
    AddBlogWatcher(watcher);
    return watcher;
}
