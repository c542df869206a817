// Tencent's minute data of the Shanghai composite index.
#include "fuzz_support.h"
#include "sh_index_feed.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString body = FuzzText(data, size);
    const QStringList lines = SplitReplyLines(body);
    const ShIndexBody parsed = ParseShIndexBody(body);
    // At most one point per line after the first three. For example, 5 lines allow 2 points, and 3
    // or fewer lines allow none.
    FUZZ_CHECK(parsed.points.size() <= size_t(qMax<qsizetype>(lines.size() - 3, 0)));
    for (size_t i = 0; i < parsed.points.size(); ++i) {
        // Points are numbered 0, 1, 2, … in the order they are kept.
        FUZZ_CHECK(parsed.points[i].index == int(i));
        FUZZ_CHECK(std::isfinite(parsed.points[i].value));
    }
    return 0;
}
