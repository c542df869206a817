// Eastmoney's suggest reply, cut to the payload the record carries.
#include "code_suggest.h"
#include "fuzz_support.h"
#include "text_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString reply = DecodeReplyBody(FuzzBytes(data, size));
    for (const QString &payload : {reply, CutToGbkBytes(reply, kSuggestPayloadBytes)}) {
        const QStringList suggestions = ParseSuggestions(payload);
        FUZZ_CHECK(suggestions.size() <= kMaxSuggestions);
    }
    (void)SuggestRequestPath(reply);
    return 0;
}
