// The market-data services' replies: NetEase lists, ifeng seats, 10jqka margin pages, the day's
// margin tables, hexun rankings and a branch's history; the data centre's seat details and
// rankings as the lists sum and number them.
#include "department_history.h"
#include "finance_table.h"
#include "fuzz_support.h"
#include "hot_money_seats.h"
#include "living_reader.h"
#include "margin_list.h"
#include "market_lists_living.h"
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

    static const LivingSources bundled = LivingSources::Load(QString(), nullptr);
    if (const LivingRequest *q = bundled.Request(QStringLiteral("eastmoney.hotmoney_buy"))) {
        const LivingReply seats = ReadLivingReply(*q, reply);
        const QStringList lines = HotMoneySeatLines(seats.rows);
        FUZZ_CHECK(lines.size() <= seats.rows.size());
        for (const QString &line : lines) {
            FUZZ_CHECK(line.count(u',') == 8); // nine cells, none holding a comma of its own
            FUZZ_CHECK(line.endsWith(SeatGroupLabel(QStringLiteral("gsdzz"))));
        }
    }
    for (const char *name : {"eastmoney.stock_rank", "eastmoney.branch_rank_active"}) {
        const LivingRequest *q = bundled.Request(QString::fromLatin1(name));
        FUZZ_CHECK(q);
        const LivingReply ranking = ReadLivingReply(*q, reply);
        const bool branches = QByteArray(name).contains("branch");
        const QList<QStringList> rows = NumberedRankingRows(ranking.rows, 1, branches);
        FUZZ_CHECK(rows.size() == ranking.rows.size());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            FUZZ_CHECK(rows[i].size() == ranking.rows[i].size() + 1);
            FUZZ_CHECK(rows[i].first() == QString::number(i + 1));
        }
    }
    return 0;
}
