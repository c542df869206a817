// Percent-encoding of a whole address.
#include "fuzz_support.h"
#include "url_encode.h"

namespace
{

bool isUpperHex(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString address = FuzzText(data, size);
    const QString encoded = UrlEncode(address);
    // Only printable ASCII without blanks leaves; every "%" starts an escape.
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        const QChar c = encoded.at(i);
        FUZZ_CHECK(c.unicode() > 0x20 && c.unicode() < 0x7f);
        if (c == u'%')
            FUZZ_CHECK(i + 2 < encoded.size() && isUpperHex(encoded.at(i + 1)) && isUpperHex(encoded.at(i + 2)));
    }
    return 0;
}
