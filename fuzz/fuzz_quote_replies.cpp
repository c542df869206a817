// Sina's and Tencent's quote replies for a watch list.
#include "fuzz_support.h"
#include "sina_quotes.h"
#include "tencent_quotes.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QStringList codes = {QStringLiteral("0600000"), QStringLiteral("1000001"),
                                      QStringLiteral("0600519")};
    const QString body = FuzzText(data, size);
    // Both providers' readers get the same body and codes. Every row they return must name a
    // requested code and hold a finite price and percent, so NaN or infinity read from text must
    // never get through.
    for (const QuoteStep &step : {ParseSinaQuotes(body, codes), ParseTencentQuotes(body, codes)}) {
        for (const QuoteRow &row : step.rows) {
            FUZZ_CHECK(codes.contains(row.code));
            FUZZ_CHECK(std::isfinite(row.price) && std::isfinite(row.percent));
        }
    }
    return 0;
}
