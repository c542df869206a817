#include "frame_data.h"

#include "data_row.h"
#include "data_row_item.h"
#include "list_builders.h"
#include "messages.h"
#include "source_failure_line.h"
#include "store.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QTreeWidget>

// Rows from the workers reach the lists in time slices that keep the window responsive.

namespace
{

// One slice of rows may keep the window busy this long, making the items and putting them into
// the lists included; the rest follow after the window has had its turn. The clock is read every
// few rows, so a slow or busy machine ends its slice on time rather than after a fixed count.
constexpr qint64 kSliceNs = 2'000'000;
constexpr int kRowsBetweenClockReads = 8;

} // namespace

bool TFrameData::event(QEvent *e)
{
    if (int(e->type()) != WM_DATA_RESULT)
        return QWidget::event(e);
    auto *m = static_cast<TMessageEvent *>(e);
    std::unique_ptr<TDataRow> row = m->Take<TDataRow>();
    if (!row || !StoreConnected())
        return true;
    if (m->WParam == kSourceFailureKind) {
        // Never a row: the line above the lists says which sources failed, for the latest query
        // of either list.
        if (row->Request == m_request || row->Request == m_lowerRequest)
            FailureLine->ShowText(row->Col(6));
        return true;
    }
    const int listKind = m->WParam == kListDoneKind ? row->Col(1).toInt() : int(m->WParam);
    const bool lower = listKind == 2 || listKind == 13;
    if (row->Request != (lower ? m_lowerRequest : m_request))
        return true; // an earlier query's row
    m_pending.push_back({m->WParam, std::move(row)});
    ScheduleFlush();
    return true;
}

void TFrameData::ScheduleFlush()
{
    if (m_flushScheduled)
        return;
    m_flushScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_flushScheduled = false;
        FlushPending();
        if (!m_pending.empty())
            ScheduleFlush();
    });
}

void TFrameData::FlushPending()
{
    QElapsedTimer clock;
    clock.start();
    QList<QTreeWidgetItem *> appended;
    while (!m_pending.empty() && clock.nsecsElapsed() < kSliceNs) {
        for (int n = 0; n < kRowsBetweenClockReads && !m_pending.empty(); ++n) {
            const Pending p = std::move(m_pending.front());
            m_pending.pop_front();
            if (p.kind == kListDoneKind) {
                // Every row of that list is in: none means the answer was empty.
                sListView1->addTopLevelItems(appended);
                appended.clear();
                const int listKind = p.row->Col(1).toInt();
                QTreeWidget *list = listKind == 2 || listKind == 13 ? sListView2 : sListView1;
                if (list->topLevelItemCount() == 0)
                    FailureLine->ShowEmpty();
                else if (FailureLine->Loading())
                    FailureLine->Clear();
                continue;
            }
            if (FailureLine->Loading())
                FailureLine->Clear();
            const int count = DataRowFieldCount(p.kind);
            QStringList strings;
            strings.reserve(count);
            for (int i = 1; i <= count; ++i)
                strings << p.row->Col(i);
            auto *item = new DataRowItem(strings);
            // Sorting lists take each row at its place: no list is sorted whole again.
            if (p.kind == 2 || p.kind == 13)
                InsertDescending(sListView2, item);
            else if (m_upperSorted)
                InsertDescending(sListView1, item);
            else
                appended.append(item);
        }
        if (!appended.isEmpty()) {
            sListView1->addTopLevelItems(appended);
            appended.clear();
        }
    }
}
