// The level-2 site's BBD page, minute file and history file.
#include "bbd_history_file.h"
#include "bbd_level2_page.h"
#include "bbd_minute_file.h"
#include "fuzz_support.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // One decoded body is fed to all three parsers.
    const QString body = FuzzText(data, size);

    const Level2Paths paths = ParseLevel2Paths(body);
    // A path the parser reports must appear in the page text.
    FUZZ_CHECK(paths.bbd.isEmpty() || body.contains(paths.bbd));
    FUZZ_CHECK(paths.history.isEmpty() || body.contains(paths.history));

    const BbdMinuteFile minutes = ParseBbdMinuteFile(body);
    // Items never outnumber the count the file declares, and a negative count allows none.
    FUZZ_CHECK(minutes.items.size() <= size_t(qMax(minutes.itemCount, 0)));
    for (const BbdMinuteItem &item : minutes.items)
        FUZZ_CHECK(std::isfinite(item.ddjc));

    const BbdHistoryFile history = ParseBbdHistoryFile(body);
    for (const BbdHistoryPoint &p : history.points) {
        // History sections run from 1 to 6, and indices are non-negative.
        FUZZ_CHECK(p.section >= 1 && p.section <= 6 && p.index >= 0);
        FUZZ_CHECK(std::isfinite(p.value));
    }
    return 0;
}
