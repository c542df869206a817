// The profit calculator's input: each line "B|S shares price fee", read as the calculator reads
// its boxes and list rows, then computed.
#include "decimal_text.h"
#include "fuzz_support.h"
#include "profit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList lines = FuzzText(data, size).split(u'\n');
    QList<TradeRow> trades;
    double current = 0;
    for (const QString &line : lines) {
        const QStringList f = line.split(u' ');
        // A line without a space sets the current price, and an unreadable number gives 0. A later
        // such line overwrites an earlier one.
        if (f.size() == 1) {
            current = ReadDecimal(f[0]).value_or(0);
            continue;
        }
        // Lines with two or three fields are ignored. Lines with more than four use only the first
        // four.
        if (f.size() < 4)
            continue;
        // Only the shares and price texts are checked. A non-empty message must name the field at
        // fault.
        const TradeInputProblem problem = CheckTradeInput(f[1], f[2]);
        if (!problem.message.isEmpty()) {
            FUZZ_CHECK(problem.field != TradeInputProblem::None);
            continue;
        }
        FUZZ_CHECK(problem.field == TradeInputProblem::None);
        TradeRow t;
        // Any first field other than "B" is taken as a sell.
        t.buy = f[0] == u'B';
        t.shares = f[1].toLongLong();
        t.price = ReadDecimal(f[2]).value_or(0);
        t.feeRate = ReadDecimal(f[3]).value_or(0);
        trades.append(t);
    }
    const ProfitFigures p = ComputeProfit(trades, current);
    FUZZ_CHECK(!p.total.isEmpty() && !p.rate.isEmpty() && !p.marketValue.isEmpty());
    // A gain exists exactly when at least one share is still held after all trades.
    FUZZ_CHECK(p.gain.has_value() == (p.held >= 1));
    return 0;
}
