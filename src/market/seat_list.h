#pragma once

#include <QString>
#include <QStringList>

// ifeng's dragon-tiger seats: the trades of institutions (group "jgzz") or hot-money branches
// ("gsdzz") on the buy or sell side over the last days. Each line: "EndDate", "symbol", "name",
// "VALUE", "buy", "sell", "diff", "pct" and the group's label, joined by commas.

QString SeatListAddress(const QString &group, const QString &side, int days);

// "机构" for "jgzz", "敢死队" for any other group.
QString SeatGroupLabel(const QString &group);

// The lines of a reply; no lines unless it is an object with a "data" array (answered, when given,
// tells whether it was). An element that lacks a member ends the list.
QStringList ReadSeatList(const QString &group, const QString &reply, bool *answered = nullptr);

// Fetches and reads (blocks: workers only).
QStringList FetchSeatList(const QString &group, const QString &side, int days);
