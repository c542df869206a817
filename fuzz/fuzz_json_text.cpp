// Cutting the JSON value out of a wrapped reply, and parsing it.
#include "fuzz_support.h"
#include "json_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = FuzzText(data, size);
    const QString cut = CutJsonValue(text);
    if (!cut.isEmpty()) {
        FUZZ_CHECK(text.contains(cut));
        // Brackets are counted, not matched: "[1}" is cut as it stands and then fails to parse.
        FUZZ_CHECK(cut.front() == u'{' || cut.front() == u'[');
        FUZZ_CHECK(cut.back() == u'}' || cut.back() == u']');
    }
    const QJsonDocument doc = ParseJsonText(text);
    if (!doc.isNull()) {
        FUZZ_CHECK(!cut.isEmpty());
        FUZZ_CHECK((cut.front() == u'{') == doc.isObject());
        FUZZ_CHECK(doc == QJsonDocument::fromJson(cut.toUtf8()));
    }
    return 0;
}
