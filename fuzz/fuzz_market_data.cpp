// The market-data services' replies: NetEase lists, ifeng seats, 10jqka margin pages, the day's
// margin tables, hexun rankings and a branch's history.
#include "department_history.h"
#include "finance_table.h"
#include "fuzz_support.h"
#include "margin_list.h"
#include "seat_list.h"
#include "trade_list.h"
#include "trade_ranking.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString reply = FuzzText(data, size);
    // Every line or row comes from at least one character of the reply.
    const auto bounded = [&](qsizetype rows) { FUZZ_CHECK(rows <= reply.size()); };

    for (int kind = 1; kind <= 3; ++kind) {
        const QStringList lines = ReadTradeList(kind, reply);
        bounded(lines.size());
        // Kinds 1 and 3 write ten members per line, kind 2 twelve (a member may hold commas of its own).
        for (const QString &line : lines)
            FUZZ_CHECK(line.count(u',') + 1 >= (kind == 2 ? 12 : 10));
    }
    for (const char *group : {"jgzz", "gsdzz"}) {
        const QStringList seats = ReadSeatList(QString::fromLatin1(group), reply);
        bounded(seats.size());
        for (const QString &line : seats)
            FUZZ_CHECK(line.endsWith(SeatGroupLabel(QString::fromLatin1(group))));
    }
    bounded(ReadStockMargin(reply).size());
    bounded(ReadFinanceTables(reply).size());
    bounded(ReadDepartmentHistory(reply).size());
    for (int kind = 3; kind <= 8; ++kind)
        bounded(ReadTradeRanking(reply, kind, kind <= 5).size());
    return 0;
}
