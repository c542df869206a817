// The sources file and the generic reader of living replies: a fuzzed record, a fuzzed reply and
// fuzzed placeholder values, read against the bundled records as well.
#include "fuzz_support.h"
#include "living_reader.h"
#include "living_sources.h"

namespace
{

// The reply invariants: Rows exactly when rows exist, a reason for every failure, no negative page
// count and a full row width.
void checkReply(const LivingRequest &request, const QString &body)
{
    const LivingReply reply = ReadLivingReply(request, body);
    FUZZ_CHECK((reply.status == LivingStatus::Rows) == !reply.rows.isEmpty());
    FUZZ_CHECK(reply.status != LivingStatus::Failed || !reply.why.isEmpty());
    FUZZ_CHECK(reply.pages >= 0);
    for (const QStringList &row : reply.rows)
        FUZZ_CHECK(row.size() == request.columns.size());
}

void checkAddress(const LivingRequest &request, const QString &value)
{
    // Port 8 is never contacted; only the address is built.
    const QString host = QStringLiteral("http://127.0.0.1:8");
    QHash<QString, QString> values;
    // The same fuzzed value goes into every placeholder name.
    for (const char *name : {"code", "date", "date_from", "date_to", "page", "cycle", "secid", "branch",
                             "param", "ms", "qtype", "size", "org", "industry", "id"})
        values.insert(QString::fromLatin1(name), value);
    QString error;
    const QString address = LivingRequestAddress(request, host, values, &error);
    // An empty address means the values were refused, so there is nothing to check.
    if (address.isEmpty())
        return;
    // A value never leaves its query value: same host, no fragment, no new parameter.
    FUZZ_CHECK(address.startsWith(host + QLatin1Char('/')));
    FUZZ_CHECK(!address.contains(QLatin1Char('#')));
    // Equal '&' counts mean the value added no parameter, so any '&' it holds must come out
    // encoded.
    FUZZ_CHECK(address.count(QLatin1Char('&')) == request.path.count(QLatin1Char('&')));
    // Only printable ASCII: spaces, control characters and non-ASCII must all appear encoded.
    for (const QChar c : address)
        FUZZ_CHECK(c.unicode() > 32 && c.unicode() < 127);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const LivingSources bundled = LivingSources::Load(QString(), nullptr);
    const QStringList parts = FuzzParts(data, size, 3);
    const QString &body = parts.at(1);
    const QString &value = parts.at(2);

    LivingSources fuzzed;
    QString error;
    // On success every service has at least one host, and the two requests are checked after
    // merging when they still exist.
    if (fuzzed.Parse(parts.at(0).toUtf8(), &error, &bundled)) {
        for (const QString &service : fuzzed.ServiceNames())
            FUZZ_CHECK(!fuzzed.Service(service)->hosts.isEmpty());
        LivingSources merged = bundled;
        merged.MergeFrom(fuzzed);
        for (const char *name : {"eastmoney.billboard", "eastmoney.seats_buy"}) {
            if (const LivingRequest *q = merged.Request(QString::fromLatin1(name))) {
                checkReply(*q, body);
                checkAddress(*q, value);
            }
        }
    } else {
        // A refused file gives a reason and leaves the sources empty.
        FUZZ_CHECK(!error.isEmpty());
        FUZZ_CHECK(fuzzed.IsEmpty());
    }
    // These bundled requests must always exist.
    for (const char *name : {"eastmoney.billboard", "eastmoney.margin_stock", "eastmoney.branch_history",
                             "eastmoney.stock_news", "eastmoney.reports", "eastmoney.report_page_stock"}) {
        const LivingRequest *q = bundled.Request(QString::fromLatin1(name));
        FUZZ_CHECK(q);
        checkReply(*q, body);
        checkAddress(*q, value);
    }
    return 0;
}
