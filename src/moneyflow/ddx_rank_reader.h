#pragma once

#include <QString>

#include <optional>
#include <vector>

// One ranking row as the sources give it; all texts.
struct DdxRankEntry {
    QString name;
    QString price;
    QString change;
    QString value;
    QString code; // stocks: market code (SH600000); sectors: the sector code
};

// Ranking tabs of the stock rankings: 0 to 8 the indicator tabs, 9 "DDX5分钟涨速".
constexpr int kDdxStockTabs = 10;

// The home-page sections (numbered from 1) that stock ranking tab holds: 3t+1..3t+3 and
// 3t+28..3t+30, for tab 9 sections 55 and 58. Empty for a tab out of range.
std::vector<int> DdxHomeSections(int tab);

// The rows of stock ranking tab on the DDX site's home page, in page order.
std::vector<DdxRankEntry> ReadDdxHomePage(const QString &page, int tab);

// Sector ranking x (1 to 9): the address path on the 538538 service and the member that holds
// the ranked indicator. An x out of range gives empty texts.
struct DdxSectorRequest {
    QString path;
    QString member;
};
DdxSectorRequest DdxSectorRequestOf(int x);

// The rows of a 538538 reply: a JSON array of objects, every member taken as text. Nothing
// (not an empty list) when the reply is not an array.
std::optional<std::vector<DdxRankEntry>> ReadDdxSectorReply(const QString &body, const QString &member);

// The ranking order of the values: positions into values, the larger number first. A value that is
// not a number compares equal to every other and keeps its place; the numbers are ordered among
// the remaining places (largest first, equal numbers in arrival order), so a "--" in the column
// never leaves the numbers around it unsorted.
std::vector<int> DdxRankOrder(const std::vector<QString> &values);

// The fifth column's caption for a ranking tab's text: the text with its first "排名" removed.
QString DdxValueCaption(const QString &tabText);
