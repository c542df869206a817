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
        // Each row is a futures entry of the watch list, in the order of the list, at most once.
        qsizetype next = 0;
        for (const QuoteRow &row : step.rows) {
            const qsizetype at = codes.indexOf(row.code, next);
            FUZZ_CHECK(at >= 0 && at < 3 && row.name == row.code);
            FUZZ_CHECK(std::isfinite(row.price) && std::isfinite(row.percent));
            next = at + 1;
        }
    }
    return 0;
}
