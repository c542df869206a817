#pragma once

#include "ddx_rank_reader.h"
#include "living_sources.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

// The 资金 rankings on the living quote list: each ranking tab is sorted by the service's measure
// nearest to its indicator (main-force net inflow for DDX, its share of turnover for DDY, ...).

// The service's field a ranking tab (0 to 9) sorts by ("f62"); "" for a tab out of range.
QString FlowRankField(int tab);

struct FlowRanking {
    QString caption; // the measure's column name in the record: "主力净流入(万元)"
    std::vector<DdxRankEntry> rows;
};

// The rows of a living ranking reply: code, market, name, price and change in the record's first
// five columns, the value from the column that reads field. Stocks get market codes (SH600000,
// SZ000001); a row without a code is skipped; a value the service left out stays empty.
FlowRanking FlowRankRows(const LivingRequest &request, const QList<QStringList> &rows, const QString &field,
                         bool stocks);
