// A page of the whole-market quote list, and the screens worked out from the stocks it gives.
#include "fuzz_support.h"
#include "screen_conditions.h"
#include "snapshot_page.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const SnapshotPage page = ReadSnapshotPage(FuzzText(data, size));
    // A page that did not answer must carry no stocks.
    if (!page.answered)
        FUZZ_CHECK(page.stocks.isEmpty());
    for (const SnapshotStock &s : page.stocks) {
        FUZZ_CHECK(s.code.size() == 6 && !s.name.isEmpty());
        // Each figure may be absent, but when present it must be finite.
        for (const auto &f :
             {s.price, s.percent, s.turnover, s.volumeRatio, s.mainNet, s.change3, s.mainShare5})
            FUZZ_CHECK(!f || std::isfinite(*f));
        // The market code has eight characters, two more than the six-character code.
        FUZZ_CHECK(SnapshotMarketCode(s).size() == 8);
    }
    const QList<EyeRow> active = ActiveScreenRows(page.stocks, 3, 3, 1);
    // Each screen returns no more than kEyeScreenRows rows and never more rows than there are
    // stocks.
    FUZZ_CHECK(active.size() <= kEyeScreenRows && active.size() <= page.stocks.size());
    for (const EyeRow &row : active)
        FUZZ_CHECK(row.condition.startsWith(QStringLiteral("换手率:")));
    const QList<EyeRow> money = MoneyScreenRows(page.stocks, 3, 10, 1);
    FUZZ_CHECK(money.size() <= kEyeScreenRows && money.size() <= page.stocks.size());
    return 0;
}
