#include "text_cut.h"

namespace
{

// Position just after the start mark and position of the end mark, or false.
bool findBetween(const QString &text, const QString &startMark, const QString &endMark, qsizetype &from,
                 qsizetype &to)
{
    if (text.isEmpty() || startMark.isEmpty() || endMark.isEmpty())
        return false;
    const qsizetype start = text.indexOf(startMark);
    if (start < 0)
        return false;
    from = start + startMark.size();
    to = text.indexOf(endMark, from);
    return to >= 0;
}

} // namespace

QString CutBetween(const QString &text, const QString &startMark, const QString &endMark)
{
    qsizetype from = 0, to = 0;
    if (!findBetween(text, startMark, endMark, from, to))
        return QString();
    return text.mid(from, to - from);
}

QString PopBetween(QString &text, const QString &startMark, const QString &endMark)
{
    qsizetype from = 0, to = 0;
    if (!findBetween(text, startMark, endMark, from, to))
        return QString();
    QString result = text.mid(from, to - from);
    text.remove(0, to + endMark.size());
    return result;
}

QString TrimControls(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 32)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 32)
        --end;
    return (begin == 0 && end == text.size()) ? text : text.mid(begin, end - begin);
}

QString StripTags(const QString &text)
{
    // Same matches as the pattern "<.+?>" with dot-all, in one pass: a tag starts at "<" and ends at
    // the first ">" that leaves at least one character between them.
    QString out;
    out.reserve(text.size());
    qsizetype copied = 0;
    while (true) {
        const qsizetype open = text.indexOf(QLatin1Char('<'), copied);
        if (open < 0 || open + 2 >= text.size())
            break;
        const qsizetype close = text.indexOf(QLatin1Char('>'), open + 2);
        if (close < 0)
            break; // no later "<" can be closed either
        out.append(text.constData() + copied, open - copied);
        copied = close + 1;
    }
    out.append(text.constData() + copied, text.size() - copied);
    return TrimControls(out);
}
