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
    // Positions count from 1; the last character of the new text is never examined here.
    qsizetype from = 0;
    for (qsizetype p = 1; p <= n - 1; ++p) {
        if (p > o || newText[p - 1] != oldText[p - 1]) {
            from = p;
            break;
        }
    }
    qsizetype to = 0;
    for (qsizetype k = 0; k < n && k < o; ++k) {
        if (newText[n - 1 - k] != oldText[o - 1 - k]) {
            to = n - k;
            break;
        }
    }
    if (from > 0 && to - from > 0)
        return newText.mid(from - 1, to - from + 1);
    return QString();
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
