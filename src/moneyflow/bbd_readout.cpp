#include "bbd_readout.h"

#include "bbd_intraday.h"
#include "bbd_time_axis.h"
#include "quote_code.h"

#include <algorithm>
#include <cmath>

BbdReadoutDraw TBbdReadout::Move(const TBbdIntraday &day, double minuteX)
{
    if (!std::isfinite(minuteX) || std::abs(minuteX) > 1e6)
        return {};
    const int a = int(std::lround(minuteX));
    const BbdLine &index = day.IndexLine();
    const BbdLine &bbd = day.BbdMinutes();
    // Points are looked up by their minute: a living line may lack one (09:30, 13:00, a gap).
    if (a < 0 || a >= kBbdMinutes || index.empty() || a > index.back().x)
        return {};
    const double v = ValueAtX(index, a).value_or(0);
    const std::optional<double> w = ValueAtX(bbd, a);
    const auto at =
        std::lower_bound(bbd.begin(), bbd.end(), a, [](const BbdPoint &p, int x) { return p.x < x; });
    const QString netAmount = at != bbd.end() && at->x == a ? at->label : QString();
    // The living line's label is its figure in 亿: no BBD to show.
    if (netAmount.endsWith(QStringLiteral("亿")))
        m_c2 = QStringLiteral("主力净流入: %1").arg(netAmount);
    else if (!w && !bbd.empty() && bbd.back().label.endsWith(QStringLiteral("亿")))
        m_c2 = QStringLiteral("主力净流入: -");
    else
        m_c2 = QStringLiteral("净差: %1 净额: %2").arg(FormatFixed3(w.value_or(0)), 6).arg(netAmount);
    m_c1 = QStringLiteral("时间: %1 指数: %2").arg(BbdMinuteLabels().at(a), 6).arg(FormatFixed2(v));
    return {true, m_c1, m_c2};
}
