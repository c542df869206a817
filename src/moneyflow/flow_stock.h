#pragma once

#include "ddx_history_reader.h"
#include "ddx_intraday_reader.h"
#include "living_reader.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// One stock's pages of the 资金 tab on the living money-flow rows (cells as the sources file's
// columns give them, amounts in 万元). A cell left empty ("-", text in a number) is a gap: no point.

// The service's id of a stock: "SH600000" -> "1.600000", "SZ000001" -> "0.000001"; "" otherwise.
QString FlowSecid(const QString &marketCode);

// A living request of one stock ({secid} from its code); Failed ("无此代码") for a code the
// service has no id for. Workers only.
LivingReply FetchStockFlow(const QString &requestName, const QString &marketCode);

// The series names the pages show for the living rows and for the Part's, "|"-joined: price, the
// intraday line, the four order lines.
QString FlowIntradayNames();
QString DdxIntradayNames();

// The price by minute (time, price rows): line 0, text "hh:mm".
std::vector<DdxIntradayPoint> FlowPricePoints(const QList<QStringList> &rows);
// The main-force net inflow by minute (time, main, super-large, large, medium, small rows): line 1.
std::vector<DdxIntradayPoint> FlowMainPoints(const QList<QStringList> &rows);
// The four order sizes' net inflow by minute: lines 0 to 3 (super-large, large, medium, small), the
// time on line 0. A minute missing any of the four is left out whole, so the lines stay aligned.
std::vector<DdxIntradayPoint> FlowOrderPoints(const QList<QStringList> &rows);

// The history page's days from the daily rows (date, main, super-large, large, medium, small, close,
// change, main share), oldest first, the newest `days` of them: price = close, ddx/ddy/ddz = main,
// super-large and large order net inflow. A day without a close or a main figure is left out.
std::vector<DdxHistoryDay> FlowHistoryDays(const QList<QStringList> &rows, int days);
// The history bars' names for the living days and for the Part's, "|"-joined.
QString FlowHistoryNames();
QString DdxHistoryNames();

// The money card of a stock from its daily rows: the latest day's figures and the five-day
// main-force net inflow. Nothing without a day that has a main figure. Every text is HTML-escaped.
std::optional<QString> FlowCardFromRows(const QList<QStringList> &rows, const QString &marketCode,
                                        const QString &name);
