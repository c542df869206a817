#include "bbd_history_thread.h"

#include "bbd_history_file.h"
#include "http_fetch.h"
#include "messages.h"
#include "records.h"

TBBDHistoryThread::TBBDHistoryThread(QObject *receiver, const QString &address)
    : TThreadBase2(address), m_receiver(receiver)
{
}

void TBBDHistoryThread::Execute()
{
    // An unreadable value ends the read there; the points before it are posted.
    const BbdHistoryFile file = ParseBbdHistoryFile(HttpGetText(FText));
    for (const BbdHistoryPoint &p : file.points) {
        if (Terminated())
            return;
        auto point = std::make_unique<TChartPoint>();
        point->Index = p.index;
        point->Value = p.value;
        point->Text = p.text;
        PostMessage(m_receiver, WM_BBD_HISTORY, p.section, std::move(point));
    }
}
