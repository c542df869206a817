// The research-report service: list answers in their four shapes, and a report's page.
#include "fuzz_support.h"
#include "report_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString reply = FuzzText(data, size);
    for (int shape = 1; shape <= 4; ++shape)
        FUZZ_CHECK(ParseReportReply(reply, shape).size() <= reply.size());
    const QString text = ReportArticleText(reply);
    const QString page = ReportArticleHtml(text);
    FUZZ_CHECK(!page.isEmpty());
    return 0;
}
