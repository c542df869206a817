#pragma once

#include <QString>

#include <vector>

// One day of a stock's 30-day DDX history.
struct DdxHistoryDay {
    QString date;  // eight digits, year month day
    double price = 0;
    double ddx = 0;
    double ddy = 0;
    double ddz = 0;
    QString label; // the read-out line: chart title, "#", subtitle
};

// The days of the DDX site's history script ("…Array([…],[…]);"), oldest first (the script lists
// the newest first). Reading stops at the first row whose numbers do not read (or that has too few
// fields); the days before it are kept.
std::vector<DdxHistoryDay> ReadDdxHistory(const QString &script);
