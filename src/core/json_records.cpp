/*
 * Reads a list of records out of JSON text in one pass, without building a document. Scanner
 * starts at the first "{" and follows a path of member names down through nested objects. It
 * parses the array at the path's end element by element: each element reserves names.size()
 * JsonScalar slots in m_values and one flag in m_objects, and the wanted members of object
 * elements are written into those slots as views into the text. Everything else is only checked
 * for syntax, so any error before the outer object closes makes read() false and no record is
 * reported. ReadJsonRecords and ReadJsonRecordsAt then walk the slots and call onRecord. Because
 * slots are views, the text must outlive them.
 */
#include "json_records.h"

#include "json_text.h"

#include <charconv>
#include <vector>

namespace
{

// Deeper nesting than this is refused rather than risking the stack.
constexpr int kMaxDepth = 512;

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool isHex(char16_t c)
{
    return isDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Holds a view of the text and one cursor, m_i, that every parse method shares. Each method is
// entered at the first character of what it reads, leaves m_i just past it, and returns false at
// the first syntax error.
class Scanner
{
public:
    Scanner(QStringView text, QStringList path, const QList<QLatin1StringView> &names)
        : m_s(text), m_path(std::move(path)), m_names(names)
    {
    }

    // The document starting at the first "{" or "["; true when it is an object holding the list.
    bool read()
    {
        // Whatever precedes the first bracket, such as a callback name, is skipped.
        while (m_i < m_s.size() && m_s[m_i] != u'{' && m_s[m_i] != u'[')
            ++m_i;
        if (m_i >= m_s.size() || m_path.isEmpty())
            return false;
        if (m_s[m_i] == u'[')
            return false; // valid or not, it holds no list
        // pathObject is true for any well-formed object, even one that never reached the list, so
        // m_listFound decides the result.
        return pathObject(1, 0) && m_listFound;
    }

    const std::vector<JsonScalar> &values() const { return m_values; }
    const std::vector<bool> &objects() const { return m_objects; }
    qsizetype listStart() const { return m_listStart; }
    qsizetype listEnd() const { return m_listEnd; }

private:
    // A NUL stands for the end of the text, and no branch of the grammar accepts it, so a
    // truncated reply fails wherever it stops.
    char16_t at() const { return m_i < m_s.size() ? m_s[m_i].unicode() : u'\0'; }

    void blanks()
    {
        while (m_i < m_s.size()) {
            const char16_t c = m_s[m_i].unicode();
            if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r')
                return;
            ++m_i;
        }
    }

    bool expect(char16_t c)
    {
        blanks();
        if (at() != c)
            return false;
        ++m_i;
        return true;
    }

    bool word(QLatin1StringView w)
    {
        // Matches the literal at the cursor only; the character after it is left to the caller, so
        // "trueX" fails at the next separator check.
        if (m_s.size() - m_i < w.size() || m_s.mid(m_i, w.size()).compare(w) != 0)
            return false;
        m_i += w.size();
        return true;
    }

    // At the opening quote.
    bool string(QStringView *raw, bool *escaped)
    {
        const qsizetype start = ++m_i;
        bool esc = false;
        while (m_i < m_s.size()) {
            const char16_t c = m_s[m_i].unicode();
            if (c == u'"') {
                *raw = m_s.mid(start, m_i - start);
                *escaped = esc;
                ++m_i;
                return true;
            }
            if (c == u'\\') {
                esc = true;
                if (++m_i >= m_s.size())
                    return false;
                const char16_t e = m_s[m_i].unicode();
                // Any other escaped character stands for itself, as a JSON document reads it.
                if (e == u'u') {
                    for (int k = 1; k <= 4; ++k)
                        if (m_i + k >= m_s.size() || !isHex(m_s[m_i + k].unicode()))
                            return false;
                    // Skips the four hex digits; the shared ++m_i below then steps past the last
                    // one, just as it steps past a one-character escape.
                    m_i += 4;
                }
            }
            ++m_i;
        }
        return false;
    }

    bool number(QStringView *raw)
    {
        // Follows JSON's number grammar. "-0.5e+3" is read whole, while "01" stops after "0", and
        // the caller then fails on the "1". A "." or an exponent needs at least one digit after
        // it.
        const qsizetype start = m_i;
        if (at() == u'-')
            ++m_i;
        if (at() == u'0') {
            ++m_i;
        } else if (isDigit(at())) {
            while (isDigit(at()))
                ++m_i;
        } else {
            return false;
        }
        if (at() == u'.') {
            ++m_i;
            if (!isDigit(at()))
                return false;
            while (isDigit(at()))
                ++m_i;
        }
        if (at() == u'e' || at() == u'E') {
            ++m_i;
            if (at() == u'+' || at() == u'-')
                ++m_i;
            if (!isDigit(at()))
                return false;
            while (isDigit(at()))
                ++m_i;
        }
        *raw = m_s.mid(start, m_i - start);
        return true;
    }

    // Any value; out (when given) tells what it was.
    bool value(int depth, JsonScalar *out)
    {
        blanks();
        JsonScalar v;
        switch (at()) {
        case u'{':
            v.kind = JsonScalar::Composite;
            if (!members(depth + 1, nullptr))
                return false;
            break;
        case u'[':
            v.kind = JsonScalar::Composite;
            if (!elements(depth + 1, false))
                return false;
            break;
        case u'"':
            v.kind = JsonScalar::String;
            if (!string(&v.raw, &v.escaped))
                return false;
            break;
        case u't':
            v.kind = JsonScalar::True;
            if (!word(QLatin1StringView("true")))
                return false;
            break;
        case u'f':
            v.kind = JsonScalar::False;
            if (!word(QLatin1StringView("false")))
                return false;
            break;
        case u'n':
            v.kind = JsonScalar::Null;
            if (!word(QLatin1StringView("null")))
                return false;
            break;
        // Anything that opens no other kind is tried as a number, so stray text fails here.
        default:
            v.kind = JsonScalar::Number;
            if (!number(&v.raw))
                return false;
            break;
        }
        // A composite reports only its kind; its raw stays empty.
        if (out)
            *out = v;
        return true;
    }

    // The member of names a key stands for, or -1. Records of one list nearly always give their
    // members in the same order, so the key seen at this position last time is tried first: one
    // comparison per member instead of one per wanted name.
    int wanted(QStringView key, bool escaped, size_t position)
    {
        // Example with names {"price","vol"}: a first record with keys "code","price","vol" leaves
        // code→-1, price→0, vol→1 in m_seen, so "price" at position 1 of the next record costs one
        // comparison. Escaped keys skip the cache because m_seen holds raw text, and positions
        // from 64 on always look up.
        if (!escaped && position < m_seen.size() && m_seen[position].key == key)
            return m_seen[position].slot;
        const int slot = lookUp(key, escaped);
        if (!escaped && position < kPositionsRemembered) {
            if (m_seen.size() <= position)
                m_seen.resize(position + 1);
            m_seen[position] = {key, slot};
        }
        return slot;
    }

    int lookUp(QStringView key, bool escaped) const
    {
        // Decodes an escaped key before comparing, so a key written with an escape still matches
        // its plain name. The size check spares most compares, and the first matching name wins.
        const QString unescaped = escaped ? JsonScalarString({JsonScalar::String, key, true}) : QString();
        const QStringView k = escaped ? QStringView(unescaped) : key;
        for (int n = 0; n < m_names.size(); ++n)
            if (k.size() == m_names.at(n).size() && k.compare(m_names.at(n)) == 0)
                return n;
        return -1;
    }

    // At "{". record (when given) receives the wanted members.
    bool members(int depth, JsonScalar *record)
    {
        // Every nesting path checks depth on entry, so a reply nested deeper than kMaxDepth fails
        // before the recursion grows any further.
        if (depth > kMaxDepth)
            return false;
        ++m_i;
        blanks();
        if (at() == u'}') {
            ++m_i;
            return true;
        }
        for (size_t position = 0;; ++position) {
            blanks();
            if (at() != u'"')
                return false;
            QStringView key;
            bool escaped = false;
            if (!string(&key, &escaped) || !expect(u':'))
                return false;
            // A repeated wanted member overwrites its slot, so the last one counts. Members that
            // are not wanted are parsed only to be checked.
            const int slot = record ? wanted(key, escaped, position) : -1;
            if (!value(depth, slot >= 0 ? &record[slot] : nullptr))
                return false;
            blanks();
            if (at() == u'}') {
                ++m_i;
                return true;
            }
            if (at() != u',')
                return false;
            ++m_i;
        }
    }

    // At "[". As the list, each element becomes a record.
    bool elements(int depth, bool list)
    {
        if (depth > kMaxDepth)
            return false;
        ++m_i;
        blanks();
        if (at() == u']') {
            ++m_i;
            return true;
        }
        while (true) {
            blanks();
            if (list) {
                // Each element reserves its slots before it is parsed, all Missing, so a
                // non-object element still takes exactly names.size() slots and records stay
                // aligned. The pointer into m_values stays valid during members() because nested
                // arrays go through elements with list false and never resize m_values.
                const size_t first = m_values.size();
                m_values.resize(first + size_t(m_names.size()));
                m_objects.push_back(at() == u'{');
                const bool ok =
                    at() == u'{' ? members(depth + 1, m_values.data() + first) : value(depth, nullptr);
                if (!ok)
                    return false;
            } else if (!value(depth, nullptr)) {
                return false;
            }
            blanks();
            if (at() == u']') {
                ++m_i;
                return true;
            }
            if (at() != u',')
                return false;
            ++m_i;
        }
    }

    // At "{" of the object holding path[segment]: the list at the path's end is read as records.
    bool pathObject(int depth, int segment)
    {
        if (depth > kMaxDepth)
            return false;
        ++m_i;
        blanks();
        if (at() == u'}') {
            ++m_i;
            return true;
        }
        // segment picks the member wanted at this level; last tells whether that member is the
        // list itself or an object to descend into.
        const QString &name = m_path.at(segment);
        const bool last = segment + 1 == m_path.size();
        while (true) {
            blanks();
            if (at() != u'"')
                return false;
            QStringView key;
            bool escaped = false;
            if (!string(&key, &escaped) || !expect(u':'))
                return false;
            const QString unescaped = escaped ? JsonScalarString({JsonScalar::String, key, true}) : QString();
            const QStringView k = escaped ? QStringView(unescaped) : key;
            blanks();
            if (k == name && last) {
                // Of a repeated member the last counts.
                m_values.clear();
                m_objects.clear();
                // m_listStart is the position of "[", and m_listEnd, set after the list, is just
                // past its "]". A matching member that is not an array is still parsed, but it
                // leaves m_listFound false.
                m_listFound = at() == u'[';
                m_listStart = m_i;
                if (!(m_listFound ? elements(depth, true) : value(depth, nullptr)))
                    return false;
                m_listEnd = m_i;
            } else if (k == name && at() == u'{') {
                // Cleared before descending, so if this object lacks the list, a list found under
                // an earlier member of the same name no longer counts.
                m_listFound = false;
                if (!pathObject(depth + 1, segment + 1))
                    return false;
            } else if (!value(depth, nullptr)) {
                return false;
            } else if (k == name) {
                m_listFound = false; // the last of a repeated member holds no list
            }
            blanks();
            if (at() == u'}') {
                ++m_i;
                return true;
            }
            if (at() != u',')
                return false;
            ++m_i;
        }
    }

    QStringView m_s;
    qsizetype m_i = 0;
    QStringList m_path;
    const QList<QLatin1StringView> &m_names;
    std::vector<JsonScalar> m_values;
    std::vector<bool> m_objects;
    bool m_listFound = false;
    qsizetype m_listStart = -1;
    qsizetype m_listEnd = -1;
    struct Seen {
        QStringView key;
        int slot = -1;
    };
    static constexpr size_t kPositionsRemembered = 64;
    std::vector<Seen> m_seen;
};

} // namespace

QString JsonScalarString(const JsonScalar &value)
{
    if (value.kind != JsonScalar::String)
        return QString();
    if (!value.escaped)
        return value.raw.toString();
    // The scanner let only well-formed escapes through.
    return DecodeJsonEscapes(value.raw).value_or(QString());
}

std::optional<double> ReadPlainNumber(QStringView text)
{
    // Numbers of a reply are short ASCII: read them without QString's locale machinery, which
    // 10 000 rows of several numbers each would feel. Anything else goes the long way.
    char ascii[64];
    const qsizetype size = text.size();
    bool plain = size > 0 && size <= qsizetype(sizeof ascii);
    // Each character is copied as it is checked. A rejected character's copy is never read because
    // plain is then false, and a size of at most 64 keeps the copy inside ascii.
    for (qsizetype i = 0; plain && i < size; ++i) {
        const char16_t c = text[i].unicode();
        plain = (c >= u'0' && c <= u'9') || c == u'.' || c == u'-' || c == u'+' || c == u'e' || c == u'E';
        ascii[i] = char(c);
    }
    if (!plain) {
        bool ok = false;
        const double d = text.toDouble(&ok);
        return ok ? std::optional<double>(d) : std::nullopt;
    }
    const char *begin = ascii;
    // "+1.5" is read from "1.5", while "+-1" and "++1" keep their plus, so from_chars rejects them
    // instead of reading "-1" or "+1".
    if (*begin == '+' && size > 1 && begin[1] != '-' && begin[1] != '+')
        ++begin; // from_chars takes no plus sign; toDouble does
    double d = 0;
    const auto [end, error] = std::from_chars(begin, ascii + size, d);
    // The whole text must be consumed: for "1-2", from_chars stops after "1" and the number is
    // refused.
    if (error != std::errc() || end != ascii + size)
        return std::nullopt;
    return d;
}

double JsonScalarNumber(const JsonScalar &value)
{
    return value.kind == JsonScalar::Number ? ReadPlainNumber(value.raw).value_or(0) : 0;
}

bool ReadJsonRecords(QStringView text, QLatin1StringView listName, const QList<QLatin1StringView> &names,
                     const std::function<bool(const JsonScalar *values)> &onRecord)
{
    // A one-segment path, so listName must be a member of the outer object.
    Scanner scanner(text, {QString(listName)}, names);
    if (!scanner.read())
        return false;
    const std::vector<JsonScalar> &values = scanner.values();
    const size_t width = size_t(names.size());
    // With no names every element has zero slots, so elements cannot be counted through values,
    // and onRecord is never called.
    if (width == 0)
        return true;
    // Each element owns exactly width consecutive slots, so stepping by width visits the elements
    // in order. A false from onRecord stops the walk, but the result stays true.
    for (size_t first = 0; first + width <= values.size(); first += width)
        if (!onRecord(values.data() + first))
            break;
    return true;
}

bool ReadJsonRecordsAt(QStringView text, const QString &path, const QList<QLatin1StringView> &names,
                       const std::function<bool(const JsonScalar *values)> &onRecord, qsizetype *listStart,
                       qsizetype *listEnd)
{
    // Example: "result.data" splits into "result" and "data", naming the list data inside the
    // object result of the outer object.
    Scanner scanner(text, path.split(QLatin1Char('.')), names);
    if (!scanner.read())
        return false;
    *listStart = scanner.listStart();
    *listEnd = scanner.listEnd();
    const std::vector<JsonScalar> &values = scanner.values();
    const std::vector<bool> &objects = scanner.objects();
    const size_t width = size_t(names.size());
    // Walks objects rather than values, so elements are counted even when names is empty; n *
    // width is the first slot of element n.
    for (size_t n = 0; n < objects.size(); ++n)
        if (!onRecord(objects[n] ? values.data() + n * width : nullptr))
            break;
    return true;
}
