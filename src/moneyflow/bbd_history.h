#pragma once

#include "bbd_points.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// The history chart's data: section 1 daily net BBD bars, 2 the date labels (on a zero line),
// 3/4/5 three-, five- and ten-day BBD, 6 the index; up to 110 trading days.
constexpr int kBbdHistoryDays = 110;

// Every how many days a date goes under the history chart's axis: as many as fit side by side
// when positions (0 to positions - 1) span plotWidth pixels and a date needs labelWidth.
// 15 while the chart has no width yet.
int DateLabelStep(double plotWidth, int positions, double labelWidth);

class TBbdHistory
{
public:
    // A point of section k (1 to 6); other sections are ignored.
    void Add(int section, int x, double value, const QString &text);
    // The history is read again: the new reading replaces every section.
    void Clear();
    const BbdLine &Section(int k) const;

    // A net BBD bar is red above 0, else green.
    static bool BarIsRed(double value) { return value > 0; }

    // The chart title for the pointer at day position x; nothing when off the 110 days.
    std::optional<QString> TitleAt(double x) const;
    static QString IdleTitle(); // the Part's title while the pointer is elsewhere

    // What the lines show: bars, three-, five-, ten-day lines, index. Until set, the Part's BBD.
    void SetNames(const QStringList &names) { m_names = names; }
    const QStringList &Names() const { return m_names; }
    QString Idle() const; // the title while the pointer is elsewhere

private:
    std::array<BbdLine, 6> m_sections;
    QStringList m_names;
};
