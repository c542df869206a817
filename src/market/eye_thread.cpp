#include "eye_thread.h"

#include "eye_reader.h"
#include "http_fetch.h"
#include "messages.h"
#include "records.h"
#include "stock_directory.h"
#include "ui_thread_call.h"

#include <QCoreApplication>

namespace
{

// Hands the record over on the user-interface thread, where the guarded pointer cannot go stale.
void postToPanel(const QPointer<QObject> &panel, std::unique_ptr<TPayload> payload)
{
    auto holder = std::make_shared<std::unique_ptr<TPayload>>(std::move(payload));
    RunOnUiThread([panel, holder] {
        if (!panel)
            return;
        TMessageEvent event(WM_EYE_RESULT, 1, std::move(*holder));
        QCoreApplication::sendEvent(panel, &event);
    });
}

} // namespace

TEyeThread::TEyeThread(QObject *panel, const QString &address, int screen)
    : TThreadBase3(address, screen), m_panel(panel)
{
}

void TEyeThread::Execute()
{
    const QString body = HttpGetText(FCode);
    if (body.isEmpty() || Terminated())
        return;
    for (const EyeRow &row : ReadEyeAnswer(FIndex, body, StockNames())) {
        auto record = std::make_unique<TEyeRecord>();
        record->StockName = row.name;
        record->StockCode = row.code;
        record->Condition = row.condition;
        record->ScreenName = row.screenName;
        postToPanel(m_panel, std::move(record));
    }
}
