#include "frame_data.h"

#include "data_row.h"
#include "data_row_item.h"
#include "list_builders.h"
#include "messages.h"
#include "store.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QTreeWidget>

// Rows from the workers reach the lists in batches that keep the window responsive.

namespace
{

// One batch of rows may keep the window busy this long; the rest follow in later batches.
constexpr qint64 kBatchBudgetNs = 3'000'000;

bool storeReady()
{
    return MyDm && MyDm->IsConnected();
}

} // namespace

bool TFrameData::event(QEvent *e)
{
    if (int(e->type()) != WM_DATA_RESULT)
        return QWidget::event(e);
    auto *m = static_cast<TMessageEvent *>(e);
    std::unique_ptr<TDataRow> row = m->Take<TDataRow>();
    if (!row || !storeReady())
        return true;
    const bool lower = m->WParam == 2 || m->WParam == 13;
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
    QList<QTreeWidgetItem *> upper, lower;
    QElapsedTimer clock;
    clock.start();
    while (!m_pending.empty() && clock.nsecsElapsed() < kBatchBudgetNs) {
        for (int n = 0; n < 64 && !m_pending.empty(); ++n) {
            const Pending &p = m_pending.front();
            const int count = DataRowFieldCount(p.kind);
            QStringList strings;
            strings.reserve(count);
            for (int i = 1; i <= count; ++i)
                strings << p.row->Col(i);
            auto *item = new DataRowItem(strings);
            (p.kind == 2 || p.kind == 13 ? lower : upper).append(item);
            m_pending.pop_front();
        }
    }
    // Sorting lists sort once per batch, not once per row.
    for (auto [list, rows, sorted] :
         {std::tuple{sListView1, &upper, m_upperSorted}, std::tuple{sListView2, &lower, true}}) {
        if (rows->isEmpty())
            continue;
        list->setSortingEnabled(false);
        list->addTopLevelItems(*rows);
        if (sorted) {
            list->setSortingEnabled(true);
            list->sortByColumn(0, Qt::DescendingOrder);
        }
    }
}
