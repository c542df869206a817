#include "code_thread.h"

#include "code_suggest.h"
#include "config.h"
#include "http_fetch.h"
#include "messages.h"
#include "records.h"
#include "ui_thread_call.h"

TCodeThread::TCodeThread(QObject *editBox, const QString &code, int request)
    : FHandle(editBox), FCode(code), FRequest(request)
{
}

void TCodeThread::Execute()
{
    const QString body = HttpGetText(ServiceUrl(Service::EastmoneySuggest, SuggestRequestPath(FCode)));
    const QString payload = CutToGbkBytes(body, kSuggestPayloadBytes);
    // The edit box may be destroyed while the fetch runs: look at it only on its own thread.
    RunOnUiThread([target = FHandle, payload, request = FRequest] {
        if (target)
            PostMessage(target, WM_CODE_SUGGEST, request, std::make_unique<TShortTextRecord>(payload));
    });
}
