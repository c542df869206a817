#include "blog_play_passage.h"

#include "text_codec.h"

namespace
{

constexpr int kPopupCapacity = 255;

} // namespace

QString ChangedPassage(const QString &oldText, const QString &newText)
{
    const qsizetype n = newText.size();
    const qsizetype o = oldText.size();
    // The common start, then the common end of what is left on both sides.
    qsizetype head = 0;
    while (head < n && head < o && newText[head] == oldText[head])
        ++head;
    qsizetype tail = 0;
    while (tail < n - head && tail < o - head && newText[n - 1 - tail] == oldText[o - 1 - tail])
        ++tail;
    const QString added = newText.mid(head, n - head - tail);
    return added.trimmed().isEmpty() ? QString() : added;
}

QString BlogPopupText(const QString &passage, const QString &name)
{
    const QString text = QStringLiteral("%1[%2]").arg(passage.toHtmlEscaped(), name.toHtmlEscaped());
    QString cut = CutToGbkBytes(text, kPopupCapacity);
    if (cut.size() < text.size()) {
        // An escape cut in half would show as its first letters.
        const qsizetype amp = cut.lastIndexOf(QLatin1Char('&'));
        if (amp >= 0 && cut.indexOf(QLatin1Char(';'), amp) < 0)
            cut.truncate(amp);
    }
    return cut;
}
