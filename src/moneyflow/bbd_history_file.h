#pragma once

#include <QString>

#include <vector>

// The level-2 site's multi-day history file: six sections, each found by its exact opening tag,
// each a run of <set value="…" /> entries.
constexpr int kBbdHistorySections = 6;

// Opening and closing tag of section k (1 to 6): 1 daily net BBD, 2 date labels, 3/4/5 three-,
// five- and ten-day BBD, 6 the Shanghai composite index.
QString BbdHistoryOpenTag(int k);
QString BbdHistoryCloseTag(int k);

struct BbdHistoryPoint {
    int section = 0; // 1 to 6
    int index = 0;   // day position within the section
    double value = 0;
    QString text; // the date label (section 2 only)
};

struct BbdHistoryFile {
    std::vector<BbdHistoryPoint> points; // section by section, in file order
    // False when a value could not be read: points holds everything before it.
    bool complete = true;
};

BbdHistoryFile ParseBbdHistoryFile(const QString &body);
