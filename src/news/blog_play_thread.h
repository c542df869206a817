#pragma once

#include "thread_base.h"

#include <QObject>
#include <QString>

struct TRssItem;

// The analyst whose article also feeds the BBD chart markers.
inline constexpr char16_t kVelborName[] = u"Velbor";

// How long a blog watcher waits; tests shorten it.
struct BlogPlaySchedule {
    int pollMs = 30000; // between looks at an entry that is not watched
    int readMs = 60000; // between readings
};

// Watches one playlist entry's latest article. While the entry is ticked, pop-ups are on and the
// playlist allowed watching, it re-reads the article every minute and posts what was added since
// the previous reading to the main window (WM_MAIN_POPUP, "passage[name]"); a reading that fails
// leaves the previous one as the reference. Unticked entries are
// polled every 30 s. The "Velbor" entry is read whatever its tick, and its article is handed to
// the BBD charts panel when that panel exists. Stopped with StopWorker at shutdown.
class TBlogPlayThread : public TThreadBase
{
    Q_OBJECT
public:
    using Schedule = BlogPlaySchedule;

    // entry: the playlist record, kept by the live-news panel for the life of the program;
    // popupReceiver: the main window. Both must outlive the worker.
    TBlogPlayThread(TRssItem *entry, QObject *popupReceiver, Schedule schedule = Schedule());

    const TRssItem *FRssItem;

protected:
    void Cycle() override;
    int PeriodMs() const override { return m_nextWaitMs; }

private:
    QObject *const m_popupReceiver;
    const Schedule m_schedule;
    const bool m_isVelbor;
    int m_nextWaitMs;
    QString m_prev; // the previous reading, in memory only
};

// Starts a watcher for the entry and hands it to shutdown.
TBlogPlayThread *StartBlogWatcher(TRssItem *entry, QObject *popupReceiver,
                                  BlogPlaySchedule schedule = BlogPlaySchedule());

// An entry's tick state (Id: 1 ticked, 0 not), written on the user-interface thread and read by
// its watcher.
int EntryTickState(const TRssItem &entry);
void SetEntryTickState(TRssItem &entry, int state);

// The BBD charts panel once it exists (null before): the "Velbor" watcher starts the analyst scan
// with it as the receiver. The panel sets it when it is created and lives until the process ends.
void SetVelborChartReceiver(QObject *receiver);
QObject *VelborChartReceiver();
