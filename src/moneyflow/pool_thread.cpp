/*
 * A one-shot worker that answers one pool-panel request: with an empty code it loads a listing
 * page, otherwise a stock's card. A page load posts up to three records in a fixed order: the page
 * count (carried in wParam), the rows as one batch, and then the done record. Every record carries
 * FRequest, so the panel can match it to the request that asked for it.
 */
#include "pool_thread.h"

#include "config.h"
#include "fetch_target.h"
#include "http_fetch.h"
#include "pool_card.h"
#include "pool_page.h"
#include "pool_records.h"
#include "pool_reply.h"
#include "source_chooser.h"
#include "stock_directory.h"

TGetPoolThread::TGetPoolThread(QObject *panel, int request, const QString &code, int page, int pt,
                               const QStringList &poolCaptions)
    : FHandle(panel), FRequest(request), FCode(code), FPage(page), FPt(pt), FCaptions(poolCaptions)
{
}

void TGetPoolThread::Execute()
{
    if (FCode.isEmpty())
        LoadPage();
    else
        LoadCard();
}

void TGetPoolThread::LoadPage()
{
    const QString reply =
        HttpGetText(ServiceUrl(Service::DdxPool, PoolPagePath(FPage, FPt)), PoolRefererHeader());
    // The failure is read right after the fetch, before anything else runs on this thread.
    const QString why = LastFetchFailure();
    // Stock names are looked up here on the worker, for each row's code.
    PoolPage page =
        ParsePoolPage(reply, FCaptions, [](const QString &code) { return StockNames().NameOf(code); });
    if (page.pages >= 0)
        PostPoolResult(FHandle, page.pages, std::make_unique<TPoolPagesRecord>(FRequest));
    if (!page.rows.isEmpty())
        PostPoolResult(FHandle, 0, std::make_unique<TPoolRowsRecord>(FRequest, std::move(page.rows)));
    // A reply with neither a count nor rows is no answer: the panel says why instead of 无数据.
    QString failure;
    // The reason is chosen in order: the fetch error, then an empty reply, then a reply that could
    // not be read. The done record is posted in every case, even after a page that stopped early.
    if (page.pages < 0 && page.rows.isEmpty())
        failure = SourceFailuresText(
            {{FetchSlotName(int(Service::DdxPool)), !why.isEmpty()    ? why
                                                    : reply.isEmpty() ? QStringLiteral("空回复")
                                                                      : QStringLiteral("回复无法识别")}});
    PostPoolResult(FHandle, 0, std::make_unique<TPoolDoneRecord>(FRequest, std::move(failure)));
}

void TGetPoolThread::LoadCard()
{
    std::optional<QString> card = BuildPoolCard(FCode);
    // Nothing is posted when the card could not be built. An empty text (no card) is still posted.
    if (card)
        PostPoolResult(FHandle, 0,
                       std::make_unique<TPoolCardRecord>(FRequest, TPoolCardRecord::List, std::move(*card)));
}
