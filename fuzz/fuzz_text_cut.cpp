// CutBetween, PopBetween and StripTags on any text and marks.
#include "fuzz_support.h"
#include "text_cut.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList parts = FuzzParts(data, size, 3);
    const QString &text = parts[0], &start = parts[1], &end = parts[2];

    const QString cut = CutBetween(text, start, end);
    FUZZ_CHECK(cut.isEmpty() || text.contains(start + cut + end));

    QString rest = text;
    const QString popped = PopBetween(rest, start, end);
    FUZZ_CHECK(popped == cut);
    if (popped.isEmpty() && rest != text) // found, with nothing between the marks
        FUZZ_CHECK(text.contains(start + end));
    if (!popped.isEmpty())
        FUZZ_CHECK(text.endsWith(rest) && rest.size() < text.size());

    // No "<" in the output may still open a tag: no ">" two or more places after it.
    const QString stripped = StripTags(text);
    const qsizetype lastOpen = stripped.indexOf(QLatin1Char('<'));
    if (lastOpen >= 0)
        FUZZ_CHECK(stripped.indexOf(QLatin1Char('>'), lastOpen + 2) < 0);
    FUZZ_CHECK(stripped.size() <= text.size());
    FUZZ_CHECK(TrimControls(stripped) == stripped);
    return 0;
}
