// The DDX site's replies: card, home-page rankings, 538538 sector reply, history script and the
// two intraday files with the Sina line before them.
#include "ddx_card.h"
#include "ddx_history_reader.h"
#include "ddx_intraday_reader.h"
#include "ddx_rank_reader.h"
#include "fuzz_support.h"

#include <algorithm>
#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString body = FuzzText(data, size);

    // Every text from the reply is escaped: the card holds no "<script" it did not write itself.
    const std::optional<QString> card = DDXCardFromReply(body, QStringLiteral("SH600000"),
                                                         QStringLiteral("1.00"), QStringLiteral("浦发银行"));
    if (card)
        FUZZ_CHECK(!card->contains(QLatin1String("<script"), Qt::CaseInsensitive));

    for (int tab = 0; tab <= 9; ++tab)
        (void)ReadDdxHomePage(body, tab);

    if (const auto rows = ReadDdxSectorReply(body, QStringLiteral("ddx"))) {
        std::vector<QString> values;
        for (const DdxRankEntry &row : *rows)
            values.push_back(row.value);
        std::vector<int> order = DdxRankOrder(values);
        std::sort(order.begin(), order.end());
        for (size_t i = 0; i < order.size(); ++i)
            FUZZ_CHECK(order[i] == int(i)); // a permutation of the rows
        FUZZ_CHECK(order.size() == values.size());
    }

    for (const DdxHistoryDay &day : ReadDdxHistory(body))
        FUZZ_CHECK(std::isfinite(day.price) && std::isfinite(day.ddx));

    const std::optional<double> close = ReadSinaPreviousClose(body);
    if (close)
        FUZZ_CHECK(std::isfinite(*close));
    for (const DdxIntradayPoint &p : ReadDdxPriceFile(body, close.value_or(10.0)))
        FUZZ_CHECK(p.line == 0 || p.line == 1);
    if (const auto points = ReadDdxOrderFile(body)) {
        for (const DdxIntradayPoint &p : *points) {
            FUZZ_CHECK(p.line >= 0 && p.line <= 3);
            (void)DdxPieSlice(p.value);
        }
    }
    return 0;
}
