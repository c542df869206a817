#pragma once

#include <QString>

// What the parts of the DDX panel share: list columns, chart ranges and the idle chart titles.
namespace ddx_panel
{

constexpr int kSectorTabs = 9;
constexpr int kValueColumn = 4;
constexpr int kIntradayRange = 124; // the intraday charts' x range: 125 positions
constexpr int kHistoryDays = 30;
constexpr int kTimeLabelStep = 30;
constexpr int kDayLabelStep = 5;
inline const QString kChart3Title = QStringLiteral("分时大单差");
inline const QString kChart2Title = QStringLiteral("最近30天历史数据");

} // namespace ddx_panel
