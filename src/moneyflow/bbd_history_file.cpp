/*
 * Parses the history file by cutting out each section between its exact opening and closing tag,
 * then popping its <set value="…" /> entries in order; section 2 keeps the text, the others a
 * number. Points are numbered by their position within the section. The first unreadable number
 * stops the whole parse and marks the file incomplete, keeping the points gathered before it.
 */
#include "bbd_history_file.h"

#include "decimal_text.h"
#include "text_cut.h"

namespace
{

// The tags are matched literally, attribute order and wording included: a section whose tag
// differs yields nothing.
const char16_t *const kOpenTags[kBbdHistorySections] = {
    u"<dataset title=\"大单净差BBD\" type=\"fill_column\" bordercolor=\"#FF0000\">",
    u"<xaxis>",
    u"<dataset title=\"三日BBD\" bordercolor=\"#A8A8FF\" border=\"1\" dotcolor=\"#E1E1FF\" showdefault=\"false\">",
    u"<dataset title=\"五日BBD\" bordercolor=\"#FF83A7\" border=\"1\" dotcolor=\"#FFDBE5\" showdefault=\"false\">",
    u"<dataset title=\"十日BBD\" bordercolor=\"#FFB20B\" border=\"1\" dotcolor=\"#FFE5A8\">",
    u"<dataset title=\"上证指数\" bordercolor=\"#ADDBFF\" dotcolor=\"#D8E7F2\" showdefault=\"false\">",
};

// Nothing but blanks and control characters left.
bool isBlank(const QString &text)
{
    // Any character at or below the space code counts as blank.
    for (const QChar c : text)
        if (c.unicode() > 32)
            return false;
    return true;
}

} // namespace

QString BbdHistoryOpenTag(int k)
{
    // An out-of-range k gives an empty tag.
    return k >= 1 && k <= kBbdHistorySections ? QString::fromUtf16(kOpenTags[k - 1]) : QString();
}

QString BbdHistoryCloseTag(int k)
{
    // Only section 2 closes with </xaxis>; every other k, even an out-of-range one, closes with
    // </dataset>.
    return k == 2 ? QStringLiteral("</xaxis>") : QStringLiteral("</dataset>");
}

BbdHistoryFile ParseBbdHistoryFile(const QString &body)
{
    BbdHistoryFile file;
    const QString valueStart = QStringLiteral("<set value=\"");
    const QString valueEnd = QStringLiteral("\" />");
    for (int k = 1; k <= kBbdHistorySections; ++k) {
        QString rest = CutBetween(body, BbdHistoryOpenTag(k), BbdHistoryCloseTag(k));
        // A section ends when its rest is blank or no further value can be popped; an empty value
        // also ends it.
        for (int j = 0; !isBlank(rest); ++j) {
            const QString value = PopBetween(rest, valueStart, valueEnd);
            if (value.isEmpty())
                break;
            BbdHistoryPoint point{k, j, 0, QString()};
            if (k == 2) {
                point.text = value;
            } else {
                const std::optional<double> number = ReadDecimal(value);
                // Returns at once, so later sections are not read at all.
                if (!number) {
                    file.complete = false;
                    return file;
                }
                point.value = *number;
            }
            file.points.push_back(std::move(point));
        }
    }
    return file;
}
