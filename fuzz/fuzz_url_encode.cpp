// Percent-encoding of a whole address.
#include "fuzz_support.h"
#include "url_encode.h"

namespace
{

bool isUpperHex(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F');
}

// Where the path begins: after "scheme://host[:port]", or at the start without a scheme.
qsizetype pathStartOf(const QString &address)
{
    const qsizetype scheme = address.indexOf(QLatin1String("://"));
    if (scheme < 0)
        return 0;
    const qsizetype slash = address.indexOf(u'/', scheme + 3);
    if (slash >= 0)
        return slash;
    const qsizetype q = address.indexOf(u'?', scheme + 3);
    return q < 0 ? address.size() : q;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString address = FuzzText(data, size);
    const QString encoded = UrlEncode(address);

    // Scheme, host and port, and the fragment, stay as they are; between them only printable
    // ASCII without blanks leaves, and every "%" starts an escape.
    const qsizetype start = pathStartOf(address);
    const qsizetype hash = address.indexOf(u'#', start);
    const QString fragment = hash < 0 ? QString() : address.mid(hash);
    FUZZ_CHECK(encoded.startsWith(address.left(start)) && encoded.endsWith(fragment));
    const qsizetype end = encoded.size() - fragment.size();
    for (qsizetype i = start; i < end; ++i) {
        const QChar c = encoded.at(i);
        FUZZ_CHECK(c.unicode() > 0x20 && c.unicode() < 0x7f && c != u'#');
        if (c == u'%')
            FUZZ_CHECK(i + 2 < end && isUpperHex(encoded.at(i + 1)) && isUpperHex(encoded.at(i + 2)));
    }
    return 0;
}
