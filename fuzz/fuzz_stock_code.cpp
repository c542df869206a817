// The check of a typed stock code (CheckStockCode's rule).
#include "fuzz_support.h"
#include "stock_code.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = FuzzText(data, size);
    // The code is accepted exactly when the text is six ASCII digits. For example, "60000a" or a
    // seven-digit text must get a problem message.
    bool sixDigits = text.size() == 6;
    for (const QChar c : text)
        sixDigits = sixDigits && c >= u'0' && c <= u'9';
    FUZZ_CHECK(StockCodeProblem(text).isEmpty() == sixDigits);
    const QString market = MarketCode(text);
    // MarketCode puts two characters before any text, valid or not.
    FUZZ_CHECK(market.size() == text.size() + 2 && market.endsWith(text));
    return 0;
}
