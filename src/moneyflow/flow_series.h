#pragma once

#include "bbd_history_file.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// Money-flow and price series read from living rows (cells as the sources file's columns give
// them). A cell that is empty ("-", null or text where a number belongs) is a gap: no point.

// A cell as a number; nullopt for a gap.
std::optional<double> FlowNumber(const QString &cell);

// The position on the trading-day axis (0 = 09:30 … 120 = 11:30, 121 = 13:00 … 241 = 15:00) of a
// time text: "0930", "09:30" or "2024-01-05 09:31". -1 when it names no minute of the session.
int TradingMinutePosition(const QString &time);

struct FlowMinutePoint {
    int x = 0;
    double value = 0;
};

struct FlowMinutes {
    QString day;                         // "2024-01-05" when the time texts carry a date, else ""
    std::vector<FlowMinutePoint> points; // in row order; gaps and off-session minutes left out
    std::optional<double> latest;        // the value of the last row that has one
};

// Time in column 0, the value in valueColumn.
FlowMinutes ReadFlowMinutes(const QList<QStringList> &rows, int valueColumn = 1);

// Days of the TarselK history from the daily rows (date, main-force net inflow, index close), oldest
// first; the newest `days` rows are kept. Sections as the history chart draws them: 1 the daily net
// inflow, 2 the dates ("20240105"), 3/4/5 its means over three, five and ten days (only where every
// day of the window has a value; means keep the bars' scale), 6 the close.
BbdHistoryFile FlowDayHistory(const QList<QStringList> &rows, int days);

// "2024-01-05 主力净流入: 12.35亿元" for the intraday chart's title; "" without a latest value.
QString FlowMinuteTitle(const QString &what, const FlowMinutes &minutes, const QString &unit);
