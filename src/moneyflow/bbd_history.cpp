/*
 * Holds the history chart's six sections and derives text from them: DateLabelStep spaces the axis
 * dates, Add files points by section, and TitleAt builds the pointer readout from the date label
 * and the other sections at the same rounded day position. Both TitleAt and Idle switch to the
 * money-flow wording when exactly five names are set and the first lacks "BBD".
 */
#include "bbd_history.h"

#include "quote_code.h"

#include <algorithm>
#include <cmath>

int DateLabelStep(double plotWidth, int positions, double labelWidth)
{
    // A non-positive or NaN width, fewer than two positions, or an infinite sum all fall back to
    // 15.
    if (!(plotWidth > 0) || positions < 2 || !(labelWidth > 0) || !std::isfinite(plotWidth + labelWidth))
        return 15;
    // Example: 545 px over 110 positions gives 5 px per day; a 60 px label needs ceil(12) = 12, so
    // a date goes under every 12th day, clamped to 1 through positions.
    const double perDay = plotWidth / (positions - 1);
    return std::clamp(int(std::ceil(labelWidth / perDay)), 1, positions);
}

void TBbdHistory::Add(int section, int x, double value, const QString &text)
{
    if (section < 1 || section > int(m_sections.size()))
        return;
    // The date labels stand on the zero line.
    AddByX(m_sections[size_t(section - 1)], BbdPoint{x, section == 2 ? 0.0 : value, text});
}

void TBbdHistory::Clear()
{
    for (BbdLine &line : m_sections)
        line.clear();
}

const BbdLine &TBbdHistory::Section(int k) const
{
    // A static empty line answers an out-of-range k, so the returned reference is always valid.
    static const BbdLine none;
    return k >= 1 && k <= int(m_sections.size()) ? m_sections[size_t(k - 1)] : none;
}

std::optional<QString> TBbdHistory::TitleAt(double x) const
{
    // Rejecting |x| above 1e6 keeps lround and the int cast in range; 3.6 then rounds to day 4.
    if (!std::isfinite(x) || std::abs(x) > 1e6)
        return std::nullopt;
    const int p = int(std::lround(x));
    if (p < 0 || p > kBbdHistoryDays - 1)
        return std::nullopt;
    const BbdLine &dates = Section(2);
    // Eight digits: year, month, day.
    const QString label = p < int(dates.size()) ? dates[size_t(p)].label : QString();
    const QString date = QStringLiteral("%1-%2-%3").arg(label.mid(0, 4), label.mid(4, 2), label.mid(6, 2));
    if (m_names.size() == 5 && !m_names.at(0).contains(QLatin1String("BBD"))) {
        // Living days are kept at their position; a day without a value reads "-", not 0.
        const auto at = [&](int k, int decimals) {
            const std::optional<double> v = ValueAtX(Section(k), p);
            return v ? QString::number(*v, 'f', decimals) : QStringLiteral("-");
        };
        return QStringLiteral("时间：%1 主力净流入:%2 三日：%3 五日：%4 十日：%5 指数：%6")
            .arg(date, at(1, 2), at(3, 2), at(4, 2), at(5, 2), at(6, 2));
    }
    return QStringLiteral("时间：%1 净差:%2 三日：%3 五日：%4 十日：%5 指数：%6")
        .arg(date, FormatFixed3(ReadoutValueAt(Section(1), p)), FormatFixed3(ReadoutValueAt(Section(3), p)),
             FormatFixed3(ReadoutValueAt(Section(4), p)), FormatFixed3(ReadoutValueAt(Section(5), p)),
             FormatFixed2(ReadoutValueAt(Section(6), p)));
}

QString TBbdHistory::IdleTitle()
{
    return QStringLiteral("上证A股历史BBD走势");
}

QString TBbdHistory::Idle() const
{
    if (m_names.size() == 5 && !m_names.at(0).contains(QLatin1String("BBD")))
        return QStringLiteral("上证指数历史") + m_names.at(0);
    return IdleTitle();
}
