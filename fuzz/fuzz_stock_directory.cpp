// The stock-code directory script and lookups in the directory built from it.
#include "fuzz_support.h"
#include "stock_directory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList lines = ParseStockDirectory(FuzzText(data, size));
    StockDirectory directory;
    directory.Append(lines);
    FUZZ_CHECK(directory.Count() == lines.size());
    for (const QString &line : lines) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue; // a one-element match: kept as it stands, no code to look up
        const QString code = line.left(eq);
        // The first line of a code wins, so the name found is that of some line with this code.
        const QString name = directory.NameOf(code);
        FUZZ_CHECK(directory.Lines().contains(code + u'=' + name, Qt::CaseInsensitive));
    }
    return 0;
}
