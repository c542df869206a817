// The screening service's answers (screens 1 to 9) and the investor-tracking JSONP (screen 10).
#include "eye_reader.h"
#include "fuzz_support.h"
#include "stock_directory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    static const StockDirectory empty;
    const int screen = 1 + data[0] % 10;
    const QString body = FuzzText(data + 1, size - 1);
    for (const EyeRow &row : ReadEyeAnswer(screen, body, empty)) {
        // Without a directory entry a tracked investor's stock has no code.
        if (screen == 10)
            FUZZ_CHECK(row.code.isEmpty());
        FUZZ_CHECK(!row.screenName.isEmpty());
    }
    return 0;
}
