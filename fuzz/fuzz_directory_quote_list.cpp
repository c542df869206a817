// The code directory from a quote-list reply: its lines, and suggestions from the directory built
// of them.
#include "fuzz_support.h"
#include "living_reader.h"
#include "living_sources.h"
#include "stock_directory.h"

#include <QRegularExpression>

namespace
{

const LivingRequest &directoryRequest()
{
    static const LivingSources sources = [] {
        QString note;
        return LivingSources::Load(QString(), &note);
    }();
    static const LivingRequest *request = sources.Request(QStringLiteral("eastmoney.directory"));
    FUZZ_CHECK(request);
    return *request;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList parts = FuzzParts(data, size, 2);
    const QStringList lines = DirectoryLinesOfQuoteList(ReadLivingReply(directoryRequest(), parts[0]).rows);
    // Every line is a market, six digits, "=" and a name.
    static const QRegularExpression line(QStringLiteral("^(SH|SZ|BJ)\\d{6}=.+$"),
                                         QRegularExpression::DotMatchesEverythingOption);
    for (const QString &l : lines)
        FUZZ_CHECK(line.match(l).hasMatch());
    StockDirectory dir;
    dir.Replace(lines);
    const QStringList found = dir.Suggest(parts[1], 5);
    FUZZ_CHECK(found.size() <= 5);
    for (const QString &s : found)
        FUZZ_CHECK(s.size() >= 8 && s.at(6) == QLatin1Char(' '));
    return 0;
}
