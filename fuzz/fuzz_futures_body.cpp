// Sina's reply for the three foreign futures contracts.
#include "futures_feed.h"
#include "fuzz_support.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QStringList watch = {QStringLiteral("hf_CL"), QStringLiteral("hf_GC"),
                                      QStringLiteral("hf_CAD"), QStringLiteral("0600000")};
    const QString body = FuzzText(data, size);
    for (const QStringList &codes : {watch, watch.mid(0, 2)}) {
        const QuoteStep step = ParseFuturesBody(body, codes);
        FUZZ_CHECK(step.rows.size() <= 3 && step.rows.size() <= codes.size());
        for (qsizetype i = 0; i < step.rows.size(); ++i) {
            FUZZ_CHECK(step.rows[i].code == codes[i]);
            FUZZ_CHECK(std::isfinite(step.rows[i].price) && std::isfinite(step.rows[i].percent));
        }
    }
    return 0;
}
