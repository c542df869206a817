#include "data_row.h"

#include "messages.h"

#include <QCoreApplication>
#include <QMetaObject>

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

void PostDataRow(const QPointer<QObject> &panel, int kind, std::unique_ptr<TDataRow> row)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    // The guarded pointer is only looked at on the panel's own thread, where it cannot go stale.
    auto holder = std::make_shared<std::unique_ptr<TPayload>>(std::move(row));
    QMetaObject::invokeMethod(
        app,
        [panel, kind, holder] {
            if (!panel)
                return;
            TMessageEvent event(WM_DATA_RESULT, kind, std::move(*holder));
            QCoreApplication::sendEvent(panel, &event);
        },
        Qt::QueuedConnection);
}
