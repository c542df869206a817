#include "url_encode.h"

namespace
{

enum class Rule { Path, Query };

// The two rules differ only in '+': it becomes "%2B" in the path but stays in the query. Code
// points at or below 32 cover space and the controls, and anything from 127 up is never kept as
// is.
bool needsEncoding(char32_t cp, Rule rule)
{
    if (cp <= 32 || cp >= 127) // controls, blank, DEL and everything beyond ASCII
        return true;
    switch (cp) {
    case '*':
    case '<':
    case '>':
    case '#':
    case '%':
    case '{':
    case '}':
    case '|':
    case '\\':
    case '^':
    case '[':
    case ']':
    case '"':
    case '`':
        return true;
    case '+':
        return rule == Rule::Path;
    default:
        return false;
    }
}

void appendEncoded(QString &out, QStringView part, Rule rule)
{
    static const char hex[] = "0123456789ABCDEF";
    qsizetype i = 0;
    while (i < part.size()) {
        char32_t cp = part.at(i).unicode();
        qsizetype step = 1;
        // A valid surrogate pair is judged and encoded as one code point, so "é" (U+00E9) gives
        // "%C3%A9" and a character outside the BMP gives four "%XX" groups.
        if (QChar::isHighSurrogate(cp) && i + 1 < part.size() && part.at(i + 1).isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(part.at(i), part.at(i + 1));
            step = 2;
        }
        if (!needsEncoding(cp, rule)) {
            // Only code points below 127 reach this branch, so each fits in one UTF-16 unit.
            out.append(QChar(char16_t(cp)));
        } else {
            const QByteArray bytes = part.mid(i, step).toUtf8();
            for (const char b : bytes) {
                const auto u = static_cast<unsigned char>(b);
                out.append(QLatin1Char('%'));
                out.append(QLatin1Char(hex[u >> 4]));
                out.append(QLatin1Char(hex[u & 15]));
            }
        }
        i += step;
    }
}

} // namespace

QString UrlEncode(const QString &address)
{
    // scheme://host[:port] stays as it is.
    qsizetype pathStart = 0;
    // Without "://" the path is taken to start at index 0, so the whole address is encoded.
    const qsizetype scheme = address.indexOf(QLatin1String("://"));
    if (scheme >= 0) {
        pathStart = address.indexOf(QLatin1Char('/'), scheme + 3);
        if (pathStart < 0) {
            // No path: a query or fragment may still follow the host.
            const qsizetype q = address.indexOf(QLatin1Char('?'), scheme + 3);
            pathStart = q < 0 ? address.size() : q;
        }
    }
    const QStringView rest = QStringView(address).mid(pathStart);
    const qsizetype hash = rest.indexOf(QLatin1Char('#'));
    const QStringView beforeFragment = hash < 0 ? rest : rest.left(hash);
    const qsizetype question = beforeFragment.indexOf(QLatin1Char('?'));
    const QStringView path = question < 0 ? beforeFragment : beforeFragment.left(question);

    QString out = address.left(pathStart);
    out.reserve(address.size() * 2);
    appendEncoded(out, path, Rule::Path);
    if (question >= 0) {
        out.append(QLatin1Char('?'));
        appendEncoded(out, beforeFragment.mid(question + 1), Rule::Query);
    }
    if (hash >= 0)
        out.append(rest.mid(hash));
    return out;
}
