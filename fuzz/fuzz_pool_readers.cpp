// The pool service's replies: listing pages and a stock's pool-history card.
#include "fuzz_support.h"
#include "pool_card.h"
#include "pool_page.h"
#include "pool_reply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QStringList pools = {QStringLiteral("池一"), QStringLiteral("池二"), QStringLiteral("池三")};
    const QString reply = FuzzText(data, size);

    bool hasText = false;
    const QList<QStringList> rows = PoolReplyRows(reply, &hasText);
    // Rows may come back only when the reply held text.
    FUZZ_CHECK(hasText || rows.isEmpty());

    const std::optional<QString> card = PoolCardFromReply(reply, pools);
    if (card)
        FUZZ_CHECK(!card->contains(QLatin1String("<script"), Qt::CaseInsensitive));

    // The callback only appends '?' to a code, so no directory lookup is needed.
    const PoolPage page =
        ParsePoolPage(reply, pools, [](const QString &code) -> QString { return code + u'?'; });
    FUZZ_CHECK(page.pages >= -1 && page.pages <= 10000);
    // rows.value(0) is empty when there are no rows, and then nothing is checked. Otherwise every
    // field of the first row must map to an index below the pool count.
    for (const QString &field : rows.value(0))
        FUZZ_CHECK(PoolTypeIndex(field, pools.size()) < pools.size());
    return 0;
}
