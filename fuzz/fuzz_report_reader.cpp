// The research-report services: the Part's list answers in their four shapes and a report's page,
// and Eastmoney's report list as each tab reads it.
#include "fuzz_support.h"
#include "living_reader.h"
#include "report_living.h"
#include "report_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const LivingSources bundled = LivingSources::Load(QString(), nullptr);
    const QString reply = FuzzText(data, size);
    for (int shape = 1; shape <= 4; ++shape)
        FUZZ_CHECK(ParseReportReply(reply, shape).size() <= reply.size());
    const QString text = ReportArticleText(reply);
    const QString page = ReportArticleHtml(text);
    FUZZ_CHECK(!page.isEmpty());

    const LivingRequest *list = bundled.Request(QStringLiteral("eastmoney.reports"));
    FUZZ_CHECK(list);
    const QList<QStringList> cells = ReadLivingReply(*list, reply).rows;
    for (int tag = 1; tag <= 7; ++tag) {
        const QList<TRowRecord> rows = LivingReportRows(cells, ReportTabAsk(tag));
        // At most one row a report; every row has its key (the report's or the stock's code).
        FUZZ_CHECK(rows.size() <= cells.size());
        const int last = tag == 7 || tag == 6 ? 10 : tag == 4 || tag == 5 ? 12 : 6;
        for (const TRowRecord &row : rows)
            FUZZ_CHECK(!row.Col(last).isEmpty());
    }
    return 0;
}
