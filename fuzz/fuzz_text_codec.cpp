// Reply bodies in UTF-8 or GBK, and cutting a text to a GBK byte budget.
#include "fuzz_support.h"
#include "text_codec.h"

#include <QStringDecoder>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = FuzzBytes(data, size);
    const QString text = DecodeReplyBody(bytes);

    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString asUtf8 = utf8.decode(bytes);
    if (!utf8.hasError() && !bytes.isEmpty())
        FUZZ_CHECK(text == asUtf8);

    // GBK round trip of whatever was read must not crash either.
    (void)FromGbk(ToGbk(text));
    const int capacity = size ? int(data[0]) : 0;
    const QString cut = CutToGbkBytes(text, capacity);
    FUZZ_CHECK(text.startsWith(cut));
    FUZZ_CHECK(ToGbk(cut).size() <= qMax(capacity, 0));
    // Never ends between the two halves of a surrogate pair.
    if (!cut.isEmpty() && cut.size() < text.size())
        FUZZ_CHECK(!(cut.back().isHighSurrogate() && text.at(cut.size()).isLowSurrogate()));
    return 0;
}
