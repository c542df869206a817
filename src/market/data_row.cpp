#include "data_row.h"

#include "messages.h"
#include "ui_thread_call.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <deque>
#include <mutex>

std::unique_ptr<TDataRow> DataRowOf(const QStringList &fields, qint32 request)
{
    auto row = std::make_unique<TDataRow>();
    const int n = int(qMin<qsizetype>(fields.size(), 12));
    for (int i = 0; i < n; ++i)
        row->SetCol(i + 1, fields.at(i));
    row->Request = request;
    return row;
}

int DataRowFieldCount(int kind)
{
    if (kind == 9 || kind == 10)
        return 10;
    if (kind == 11)
        return 12;
    return 9;
}

namespace
{

// Rows of every worker wait here for the user-interface thread. One delivery is scheduled at a
// time, and it hands over rows for a few milliseconds only, so that 10 000 rows posted at once
// never hold the window up: the rest follow after the window has had its turn.
struct Mailbox {
    struct Letter {
        QPointer<QObject> panel;
        int kind;
        std::unique_ptr<TDataRow> row;
    };
    std::mutex mutex;
    std::deque<Letter> letters;
    bool deliveryScheduled = false;
};

Mailbox &mailbox()
{
    static Mailbox box;
    return box;
}

constexpr qint64 kDeliveryBudgetNs = 2'000'000;

void scheduleDelivery();

void deliver()
{
    Mailbox &box = mailbox();
    QElapsedTimer clock;
    clock.start();
    while (true) {
        Mailbox::Letter letter;
        {
            std::lock_guard lock(box.mutex);
            if (box.letters.empty()) {
                box.deliveryScheduled = false;
                return;
            }
            if (clock.nsecsElapsed() > kDeliveryBudgetNs)
                break;
            letter = std::move(box.letters.front());
            box.letters.pop_front();
        }
        // The guarded pointer is only looked at on the panel's own thread, where it cannot go stale.
        if (letter.panel) {
            TMessageEvent event(WM_DATA_RESULT, letter.kind, std::move(letter.row));
            QCoreApplication::sendEvent(letter.panel, &event);
        }
    }
    scheduleDelivery(); // still scheduled: the rest after the window's turn
}

void scheduleDelivery()
{
    RunOnUiThread(&deliver);
}

} // namespace

void PostDataRow(const QPointer<QObject> &panel, int kind, std::unique_ptr<TDataRow> row)
{
    if (!QCoreApplication::instance())
        return;
    Mailbox &box = mailbox();
    bool schedule = false;
    {
        std::lock_guard lock(box.mutex);
        box.letters.push_back({panel, kind, std::move(row)});
        schedule = !box.deliveryScheduled;
        box.deliveryScheduled = true;
    }
    if (schedule)
        scheduleDelivery();
}

void PostSourceFailure(const QPointer<QObject> &panel, qint32 request, const QString &text)
{
    PostDataRow(panel, kSourceFailureKind,
                DataRowOf({QString(), QString(), QString(), QString(), QString(), text}, request));
}

void PostListDone(const QPointer<QObject> &panel, qint32 request, int kind)
{
    PostDataRow(panel, kListDoneKind, DataRowOf({QString::number(kind)}, request));
}
