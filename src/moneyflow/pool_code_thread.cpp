/*
 * A one-shot worker that builds a DDX card with BuildDDXCard and posts it, tagged with its request
 * number, to the panel's "info" element. When the card is empty or could not be built, it posts
 * nothing.
 */
#include "pool_code_thread.h"

#include "ddx_card.h"
#include "pool_records.h"

TGetPoolCodeThread::TGetPoolCodeThread(QObject *panel, int request, const QString &code, const QString &price)
    : FHandle(panel), FRequest(request), FCode(code), FPrice(price)
{
}

void TGetPoolCodeThread::Execute()
{
    std::optional<QString> card = BuildDDXCard(FCode, FPrice);
    if (card && !card->isEmpty())
        PostPoolResult(FHandle, 0,
                       std::make_unique<TPoolCardRecord>(FRequest, TPoolCardRecord::Info, std::move(*card)));
}
