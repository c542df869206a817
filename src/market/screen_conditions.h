#pragma once

#include "eye_reader.h"
#include "eye_request.h"
#include "snapshot_page.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <optional>

// The screens worked out here from living data, with the conditions and result rows of the
// smartstock screens they stand in for: 活跃股 and 资金股 from the whole-market snapshot, 敢死队股
// from the dragon-tiger seats. Plain functions: no fetching.

// The smartstock service answered one page of 80 stocks; so many are listed, strongest first.
constexpr int kEyeScreenRows = 80;

// A drop-down item as a number in its own unit: "3%" gives 3 (percent), "10" gives 10.
std::optional<double> EyeItemNumber(const QString &item);

// 活跃股: the day's turnover rate above minTurnover (%), its change above minChange (%) and its
// volume ratio above minRatio. Ordered by turnover, highest first.
// Condition "换手率: 12.34%, 涨幅:  5.67%, 量比: 2.10".
QList<EyeRow> ActiveScreenRows(const QList<SnapshotStock> &stocks, double minTurnover, double minChange,
                               double minRatio, int limit = kEyeScreenRows);

// 资金股: main-force net inflow of five days above minShare5 (% of their turnover), the change of
// three days at most maxChange3 (%), and the day's main force buying (net inflow above 0) at a
// volume ratio above minRatio. Ordered by the five-day share, highest first.
// Condition "增仓:6.50%, 涨幅:4.20%, 主力量比:3.10".
QList<EyeRow> MoneyScreenRows(const QList<SnapshotStock> &stocks, double minShare5, double maxChange3,
                              double minRatio, int limit = kEyeScreenRows);

// Screens 1 and 2 from the choices of the panel; nothing for another screen or a choice that is
// no number.
std::optional<QList<EyeRow>> SnapshotScreenRows(int screen, const EyeChoices &choices,
                                                const QList<SnapshotStock> &stocks);

// Trading days of a year, against which a branch's listings make its frequency.
constexpr int kTradingDaysInYear = 250;

// 敢死队股: the stocks of the latest day among seatRows (cells date, code, name, close, buy, sell,
// net, change, branch, as the seat lists read them) on which a hot-money branch traded whose
// listings of the past year (branchTimes, by the branch's whole name) reach minFrequency % of the
// trading days. Code in the "sz000001" form, name as listed; condition "branch:12.40%" for each such
// branch of the stock, in the order they appear, one after another. Ordered by the stock's highest
// frequency.
QList<EyeRow> DareScreenRows(const QList<QStringList> &seatRows, const QHash<QString, int> &branchTimes,
                             double minFrequency, int limit = kEyeScreenRows);

// 研报股: stocks whose latest research report rates them above the same institution's previous
// rating, from the report list's cells (as the living reports request reads them), newest first;
// with latestDayOnly, only the reports of the latest day among them. One row per stock, from its
// newest such report; condition "2026-12-11, 中信证券, 买入, 目标价:12.30" (the target price empty
// when the report gives none).
QList<EyeRow> UpgradeScreenRows(const QList<QStringList> &reportCells, bool latestDayOnly,
                                int limit = kEyeScreenRows);
