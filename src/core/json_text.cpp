/*
 * Cuts the first JSON object or array out of wrapped text and decodes JSON string escapes.
 * CutJsonValue only balances brackets, skipping those inside strings, so it finds where a value
 * ends without checking it. ParseJsonText hands that slice to QJsonDocument, which does the real
 * validation.
 */
#include "json_text.h"

QString CutJsonValue(const QString &text)
{
    qsizetype start = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('{') || text.at(i) == QLatin1Char('[')) {
            start = i;
            break;
        }
    }
    if (start < 0)
        return QString();
    int depth = 0;
    bool inString = false;
    // Example: in cb({"a":"}"}); the "}" inside the string is skipped, the depth reaches 0 at the
    // last "}", and {"a":"}"} is cut out. A backslash skips the next character, so \" does not end
    // a string.
    for (qsizetype i = start; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (inString) {
            if (c == u'\\')
                ++i;
            else if (c == u'"')
                inString = false;
            continue;
        }
        if (c == u'"') {
            inString = true;
        } else if (c == u'{' || c == u'[') {
            ++depth;
        } else if (c == u'}' || c == u']') {
            if (--depth == 0)
                return text.mid(start, i - start + 1);
        }
    }
    // Text that ends before its brackets balance yields nothing.
    return QString();
}

QJsonDocument ParseJsonText(const QString &text)
{
    const QString value = CutJsonValue(text);
    if (value.isEmpty())
        return QJsonDocument();
    QJsonParseError error;
    QJsonDocument doc = QJsonDocument::fromJson(value.toUtf8(), &error);
    return error.error == QJsonParseError::NoError ? doc : QJsonDocument();
}

std::optional<QString> DecodeJsonEscapes(QStringView raw)
{
    QString out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const char16_t c = raw[i].unicode();
        if (c != u'\\') {
            out += QChar(c);
            continue;
        }
        if (++i >= raw.size())
            return std::nullopt;
        switch (const char16_t e = raw[i].unicode()) {
        case u'b':
            out += QLatin1Char('\b');
            break;
        case u'f':
            out += QLatin1Char('\f');
            break;
        case u'n':
            out += QLatin1Char('\n');
            break;
        case u'r':
            out += QLatin1Char('\r');
            break;
        case u't':
            out += QLatin1Char('\t');
            break;
        case u'u': {
            bool hexOk = false;
            const uint code = raw.mid(i + 1, 4).toUInt(&hexOk, 16);
            if (!hexOk || raw.size() - (i + 1) < 4)
                return std::nullopt;
            out += QChar(char16_t(code));
            i += 4;
            break;
        }
        default:
            out += QChar(e);
            break;
        }
    }
    return out;
}
