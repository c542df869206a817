// The k-line readers: a fuzzed reply read as either source's answer for a fuzzed code, the bars it
// gives turned into a series, and the chart's window stepped over them.
#include "fuzz_support.h"
#include "kline_geometry.h"
#include "kline_series.h"
#include "kline_source.h"
#include "living_sources.h"

#include <QRegularExpression>

#include <cmath>

namespace
{

// Bars must come in strictly rising date order (so no day twice), with a positive low, open and
// close between low and high, and a finite, non-negative volume.
void checkBars(const QList<KlineBar> &bars)
{
    for (qsizetype i = 0; i < bars.size(); ++i) {
        const KlineBar &b = bars.at(i);
        FUZZ_CHECK(b.date.isValid());
        FUZZ_CHECK(i == 0 || bars.at(i - 1).date < b.date);
        FUZZ_CHECK(b.low > 0 && b.low <= b.open && b.open <= b.high);
        FUZZ_CHECK(b.low <= b.close && b.close <= b.high);
        FUZZ_CHECK(b.volume >= 0 && std::isfinite(b.volume));
    }
}

void checkWindow(const KlineWindow &w, int total)
{
    // The window stays inside the bars.
    FUZZ_CHECK(w.first >= 0 && w.count >= 0 && w.first + w.count <= total);
    // A non-empty series shows at least kKlineMinBars bars, or all of them when there are fewer.
    FUZZ_CHECK(total == 0 || w.count >= std::min(total, kKlineMinBars));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The static initializer installs the bundled sources only on the first input.
    static const bool installed = [] {
        LivingSources::Install(LivingSources::Load(QString(), nullptr));
        return true;
    }();
    (void)installed;
    const QStringList parts = FuzzParts(data, size, 2);
    const QString &body = parts.at(0);
    const QString &code = parts.at(1);

    static const QRegularExpression symbolShape(QStringLiteral("^(sh|sz|bj)\\d{6}$"));
    // Either empty or a lower-case market prefix with six digits.
    const QString symbol = KlineSymbolOf(code);
    FUZZ_CHECK(symbol.isEmpty() || symbolShape.match(symbol).hasMatch());

    for (const char *source : {"eastmoney", "tencent"}) {
        for (const KlineAdjust adjust : {KlineAdjust::None, KlineAdjust::Forward}) {
            LivingStatus status = LivingStatus::Rows;
            QString why;
            // An empty symbol is replaced by a fixed code so the readers still run.
            const KlineQuery query{symbol.isEmpty() ? QStringLiteral("sh600519") : symbol, KlinePeriod::Day,
                                   adjust};
            const QList<KlineBar> bars =
                ReadKlineReply(QString::fromLatin1(source), query, body, &status, &why);
            // A failure always carries a reason, and any status other than Rows gives no bars.
            FUZZ_CHECK(status != LivingStatus::Failed || !why.isEmpty());
            FUZZ_CHECK(status == LivingStatus::Rows || bars.isEmpty());
            checkBars(bars);

            const KlineSeries series = MakeKlineSeries(bars);
            const int total = series.size();
            for (const std::vector<double> &average : series.averages) {
                FUZZ_CHECK(int(average.size()) == total);
                // NaN is allowed where an average is undefined; only infinities fail.
                for (const double v : average)
                    FUZZ_CHECK(std::isnan(v) || std::isfinite(v));
            }
            KlineWindow w = KlineInitialWindow(total);
            checkWindow(w, total);
            // A few steps driven by the input's bytes.
            for (qsizetype i = 0; i < std::min<qsizetype>(code.size(), 32); ++i) {
                const int c = code.at(i).unicode();
                w = c % 3 == 0   ? KlineZoom(w, total, w.first + c % std::max(w.count, 1), c % 2 ? 0.8 : 1.25)
                    : c % 3 == 1 ? KlinePan(w, total, c - 64)
                                 : KlineToEnd(w, total);
                checkWindow(w, total);
                const KlinePriceRange range = KlineVisibleRange(series, w);
                // The price range stays ordered for any window, empty ones included.
                FUZZ_CHECK(range.low <= range.high);
            }
        }
    }
    return 0;
}
