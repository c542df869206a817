#include "text_codec.h"

#include <QStringDecoder>
#include <QStringEncoder>

QString FromGbk(const QByteArray &bytes)
{
    QStringDecoder gbk("GBK", QStringConverter::Flag::Stateless);
    return gbk.decode(bytes);
}

QByteArray ToGbk(const QString &text)
{
    QStringEncoder gbk("GBK", QStringConverter::Flag::Stateless);
    return gbk.encode(text);
}

QString DecodeReplyBody(const QByteArray &body)
{
    if (body.isEmpty())
        return QString();
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(body);
    if (!utf8.hasError() && !text.isEmpty())
        return text;
    return FromGbk(body);
}

namespace
{

// Bytes one code point takes in GBK: ASCII 1, a character GBK holds 2, anything else 1 ("?").
int gbkLength(char32_t cp)
{
    if (cp < 0x80)
        return 1;
    // Outside the BMP or a lone surrogate: never fed to the encoder, which would hold a lone
    // high surrogate back and garble the next character.
    if (cp > 0xFFFF || QChar::isSurrogate(cp))
        return 1;
    static thread_local QStringEncoder gbk("GBK", QStringConverter::Flag::Stateless);
    const QChar ch(static_cast<char16_t>(cp));
    // The encoded length, not the error flag: the encoder reports a character it cannot hold only
    // on a later call, and from then on on every call, which would count later characters as 1.
    const QByteArray b = gbk.encode(QStringView(&ch, 1));
    return b.size() == 2 ? 2 : 1;
}

} // namespace

QString CutToGbkBytes(const QString &text, int capacity)
{
    if (capacity <= 0)
        return QString();
    // Fast path: a text of at most capacity/2 characters always fits.
    if (text.size() * 2 <= capacity)
        return text;
    int used = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        char32_t cp = text.at(i).unicode();
        qsizetype step = 1;
        if (QChar::isHighSurrogate(cp) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            step = 2;
        }
        const int len = gbkLength(cp);
        if (used + len > capacity)
            return text.left(i);
        used += len;
        i += step;
    }
    return text;
}
