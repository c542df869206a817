#pragma once

#include <QList>
#include <QString>

#include <optional>

// One stock of the whole-market quote list (Eastmoney's clist, fltt=2: prices and percentages as
// decimals, "-" where the stock has no figure, e.g. suspended). Percentages are in percent.
struct SnapshotStock {
    QString code;                      // f12, six digits
    int market = 0;                    // f13: 1 Shanghai, 0 Shenzhen and Beijing
    QString name;                      // f14
    std::optional<double> price;       // f2
    std::optional<double> percent;     // f3, the day's change
    std::optional<double> amount;      // f6, turnover in yuan
    std::optional<double> turnover;    // f8, turnover rate
    std::optional<double> volumeRatio; // f10
    std::optional<double> prevClose;   // f18
    std::optional<double> mainNet;     // f62, the day's main-force net inflow in yuan
    std::optional<double> mainShare;   // f184, that inflow as a share of turnover
    std::optional<double> change3;     // f127, change over 3 days
    std::optional<double> mainShare5;  // f165, main-force net inflow of 5 days as a share of turnover
};

// The "sh600000" form of a stock's code: Beijing codes (4…, 8…, 92…) "bj", market 1 "sh", else "sz".
QString SnapshotMarketCode(const SnapshotStock &stock);

// One page of the quote list.
struct SnapshotPage {
    bool answered = false; // a reply of the list: "data" an object with rows, or null (no rows)
    int total = -1;        // data.total: rows of the whole list; -1 when not given
    QList<SnapshotStock> stocks;
};

// Reads a page of the quote list (JSON or JSONP). Rows are data.diff, an array (np=1) or an object
// of rows (np=0). A row without a six-digit code or a name is skipped; a figure that is missing,
// "-" or no finite number is left empty. Total: any text gives a page, answered or not.
SnapshotPage ReadSnapshotPage(const QString &body);
