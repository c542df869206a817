#include "money_feed_reader.h"

#include "decimal_text.h"
#include "json_text.h"

#include <QVarLengthArray>

#include <cctype>
#include <charconv>
#include <cmath>

namespace
{

enum class Member { Other, Name, Price, Percent };

// A cursor over the reply; any error leaves ok false and every later step fails at once. Strings
// are read as leniently as QJsonDocument reads them (raw line breaks, unknown escapes).
class Cursor
{
public:
    explicit Cursor(QStringView text) : m_p(text.data()), m_end(text.data() + text.size()) {}

    bool ok() const { return m_ok; }
    bool atEnd()
    {
        skipBlanks();
        return m_p == m_end;
    }

    bool take(char16_t c)
    {
        skipBlanks();
        if (m_ok && m_p < m_end && m_p->unicode() == c) {
            ++m_p;
            return true;
        }
        return false;
    }

    bool expect(char16_t c) { return take(c) || fail(); }

    char16_t peek()
    {
        skipBlanks();
        return m_ok && m_p < m_end ? m_p->unicode() : 0;
    }

    // A string token as it stands between its quotes; escaped tells whether it holds escapes.
    // Nothing is copied: skipped texts and plain keys cost no allocation.
    std::optional<QStringView> rawString(bool &escaped)
    {
        escaped = false;
        if (!expect(u'"'))
            return std::nullopt;
        const QChar *begin = m_p;
        while (m_p < m_end) {
            const char16_t c = m_p->unicode();
            if (c == u'"') {
                const QStringView raw(begin, m_p - begin);
                ++m_p;
                return raw;
            }
            if (c == u'\\') {
                escaped = true;
                ++m_p;
                if (!skipEscape())
                    break;
                continue;
            }
            ++m_p;
        }
        fail();
        return std::nullopt;
    }

    // Steps over the escape after a backslash, as the full parse reads it: "\u" takes four hex
    // digits, any other ASCII character stands for itself, and a character beyond ASCII is refused
    // (also in keys and in texts that are only stepped over).
    bool skipEscape()
    {
        if (m_p >= m_end || m_p->unicode() >= 0x80)
            return false;
        if (m_p->unicode() != u'u') {
            ++m_p;
            return true;
        }
        if (m_end - m_p < 5)
            return false;
        for (int i = 1; i <= 4; ++i) {
            const char16_t h = m_p[i].unicode();
            if (h >= 0x80 || !std::isxdigit(static_cast<unsigned char>(h)))
                return false;
        }
        m_p += 5;
        return true;
    }

    // A string token, decoded.
    std::optional<QString> string()
    {
        bool escaped = false;
        const std::optional<QStringView> raw = rawString(escaped);
        if (!raw)
            return std::nullopt;
        if (!escaped)
            return raw->toString();
        std::optional<QString> decoded = DecodeJsonEscapes(*raw);
        if (!decoded)
            fail();
        return decoded;
    }

    // Which of the read members a key names; a key without escapes is not copied.
    static Member memberOf(QStringView raw, bool escaped)
    {
        QString decoded;
        if (escaped) {
            decoded = DecodeJsonEscapes(raw).value_or(QString());
            raw = decoded;
        }
        switch (raw.size()) {
        case 4:
            return raw == QLatin1String("name") ? Member::Name : Member::Other;
        case 5:
            return raw == QLatin1String("price") ? Member::Price : Member::Other;
        case 7:
            return raw == QLatin1String("percent") ? Member::Percent : Member::Other;
        default:
            return Member::Other;
        }
    }

    // A number member: a number token, or a decimal sent as text; anything else is no number.
    std::optional<double> numberValue()
    {
        const char16_t next = peek();
        if (next == u'"') {
            const std::optional<QString> text = string();
            return text ? ReadDecimal(*text) : std::nullopt;
        }
        if (next == u'-' || (next >= u'0' && next <= u'9'))
            return number();
        skipValue();
        return std::nullopt;
    }

    // A number token.
    std::optional<double> number()
    {
        skipBlanks();
        const QChar *from = m_p;
        skipNumber();
        const qsizetype n = m_p - from;
        char buf[64];
        if (!m_ok || n >= qsizetype(sizeof buf))
            return failed();
        for (qsizetype i = 0; i < n; ++i)
            buf[i] = char(from[i].unicode());
        double value = 0;
        const auto [end, ec] = std::from_chars(buf, buf + n, value);
        if (ec != std::errc() || end != buf + n || !std::isfinite(value))
            return failed();
        return value;
    }

    std::nullopt_t failed()
    {
        fail();
        return std::nullopt;
    }

    // Steps over a number token without converting it, as leniently as QJsonDocument reads
    // numbers: sign, digits, fraction and exponent, with at least one digit before the exponent.
    void skipNumber()
    {
        skipBlanks();
        auto digits = [this] {
            const QChar *from = m_p;
            while (m_p < m_end && m_p->unicode() >= u'0' && m_p->unicode() <= u'9')
                ++m_p;
            return m_p - from;
        };
        if (m_p < m_end && *m_p == u'-')
            ++m_p;
        // A leading zero is the whole integer part, as QJsonDocument reads it: "09" is a "0" that
        // something else follows, so the object around it is malformed.
        qsizetype mantissa = 0;
        if (m_p < m_end && *m_p == u'0') {
            ++m_p;
            mantissa = 1;
        } else {
            mantissa = digits();
        }
        if (m_p < m_end && *m_p == u'.') {
            ++m_p;
            mantissa += digits();
        }
        if (mantissa == 0) {
            fail();
            return;
        }
        if (m_p < m_end && (*m_p == u'e' || *m_p == u'E')) {
            ++m_p;
            if (m_p < m_end && (*m_p == u'+' || *m_p == u'-'))
                ++m_p;
            if (digits() == 0)
                fail();
        }
    }

    // Steps over one value of any kind without building it; nesting is tracked, not recursed.
    void skipValue()
    {
        QVarLengthArray<char16_t, 16> open;
        while (m_ok) {
            const char16_t c = peek();
            if (c == u'{' || c == u'[') {
                ++m_p;
                const char16_t close = c == u'{' ? u'}' : u']';
                if (!take(close)) {
                    open.push_back(close);
                    if (c == u'{' && !keyThenColon())
                        return;
                    continue; // the container's first value
                }
            } else if (c == u'"') {
                bool escaped = false;
                rawString(escaped);
            } else if (c == u't') {
                literal(u"true");
            } else if (c == u'f') {
                literal(u"false");
            } else if (c == u'n') {
                literal(u"null");
            } else {
                skipNumber();
            }
            // A value is complete: go on to the next element, or close containers.
            while (m_ok && !open.isEmpty()) {
                if (take(u',')) {
                    if (open.back() == u'}' && !keyThenColon())
                        return;
                    break;
                }
                if (!take(open.back())) {
                    fail();
                    return;
                }
                open.pop_back();
            }
            if (open.isEmpty())
                return;
        }
    }

    bool fail()
    {
        m_ok = false;
        return false;
    }

private:
    void skipBlanks()
    {
        while (m_p < m_end && (*m_p == u' ' || *m_p == u'\n' || *m_p == u'\r' || *m_p == u'\t'))
            ++m_p;
    }

    bool keyThenColon()
    {
        bool escaped = false;
        return rawString(escaped).has_value() && expect(u':');
    }

    void literal(const char16_t *word)
    {
        skipBlanks();
        for (; *word; ++word, ++m_p) {
            if (m_p >= m_end || m_p->unicode() != *word) {
                fail();
                return;
            }
        }
    }

    const QChar *m_p;
    const QChar *m_end;
    bool m_ok = true;
};

} // namespace

std::optional<std::vector<std::optional<MoneyFeedEntry>>>
ReadMoneyFeedObject(QStringView json, const MoneyFeedSlots &wanted, int slotCount)
{
    std::vector<std::optional<MoneyFeedEntry>> slots(size_t(std::max(slotCount, 0)));
    Cursor in(json);
    if (!in.expect(u'{'))
        return std::nullopt;
    if (!in.take(u'}')) {
        do {
            bool escaped = false;
            const std::optional<QStringView> rawCode = in.rawString(escaped);
            if (!rawCode || !in.expect(u':'))
                return std::nullopt;
            QString decoded; // only a code written with escapes needs a copy
            if (escaped)
                decoded = DecodeJsonEscapes(*rawCode).value_or(QString());
            const QStringView code = escaped ? QStringView(decoded) : *rawCode;
            const auto slot = wanted.find(std::u16string_view(code.utf16(), size_t(code.size())));
            if (slot == wanted.end()) {
                in.skipValue();
                continue;
            }
            MoneyFeedEntry entry; // a value that is not an object has none of the members
            if (in.peek() != u'{') {
                in.skipValue();
            } else {
                in.expect(u'{');
                if (!in.take(u'}')) {
                    do {
                        const std::optional<QStringView> key = in.rawString(escaped);
                        if (!key || !in.expect(u':'))
                            return std::nullopt;
                        switch (Cursor::memberOf(*key, escaped)) {
                        case Member::Name:
                            entry.name.reset();
                            if (in.peek() == u'"')
                                entry.name = in.string();
                            else
                                in.skipValue();
                            break;
                        case Member::Price:
                            entry.price = in.numberValue();
                            break;
                        case Member::Percent:
                            entry.percent = in.numberValue();
                            break;
                        case Member::Other:
                            in.skipValue();
                            break;
                        }
                    } while (in.ok() && in.take(u','));
                    if (!in.expect(u'}'))
                        return std::nullopt;
                }
            }
            slots[size_t(slot->second)] = std::move(entry);
        } while (in.ok() && in.take(u','));
        if (!in.expect(u'}'))
            return std::nullopt;
    }
    if (!in.ok() || !in.atEnd())
        return std::nullopt;
    return slots;
}
