// Path checks of manifest values and archive members: whatever they accept stays in its folder,
// and the install script's quoting gives back the text it quoted.
#include "fuzz_support.h"
#include "update_paths.h"
#include "update_script.h"

#include <QDir>

namespace
{

// The word a POSIX shell reads from one single-quoted text ('a'\''b' -> a'b); null when it is not
// one such word.
std::optional<QString> unquote(const QString &word)
{
    QString out;
    qsizetype i = 0;
    bool any = false;
    while (i < word.size()) {
        if (word.at(i) == u'\\' && i + 1 < word.size() && word.at(i + 1) == u'\'') {
            out += u'\'';
            i += 2;
        } else if (word.at(i) == u'\'') {
            const qsizetype close = word.indexOf(u'\'', i + 1);
            if (close < 0)
                return std::nullopt;
            out += word.mid(i + 1, close - i - 1);
            i = close + 1;
        } else {
            return std::nullopt;
        }
        any = true;
    }
    return any ? std::optional<QString>(out) : std::nullopt;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList parts = FuzzParts(data, size, 2);
    const QString &relative = parts[0];
    static const QString fixedFolder = QStringLiteral("/opt/tarsel/Updates");
    const QString folder = parts[1].isEmpty() ? fixedFolder : parts[1];

    if (IsSafeRelativePath(relative)) {
        FUZZ_CHECK(!QDir::isAbsolutePath(relative));
        const QString joined = QDir::cleanPath(fixedFolder + u'/' + relative);
        FUZZ_CHECK(joined == fixedFolder || joined.startsWith(fixedFolder + u'/'));
        for (const char16_t c : {u'"', u'\'', u'`', u'\\', u'\n', u'\r', u'\0'})
            FUZZ_CHECK(!relative.contains(c));
    }
    if (IsSafeSitePath(relative))
        FUZZ_CHECK(IsSafeRelativePath(relative) && !relative.contains(u'?') && !relative.contains(u'#'));

    const QString inside = PathInside(folder, relative);
    if (!inside.isEmpty()) {
        const QString cleanFolder = QDir::cleanPath(folder);
        FUZZ_CHECK(inside == cleanFolder ||
                   inside.startsWith(cleanFolder.endsWith(u'/') ? cleanFolder : cleanFolder + u'/'));
        FUZZ_CHECK(!QDir::cleanPath(inside).split(u'/').contains(QStringLiteral("..")) ||
                   QDir::cleanPath(folder).split(u'/').contains(QStringLiteral("..")));
        FUZZ_CHECK(IsInsideFolder(inside, folder));
    }

    const std::optional<QString> back = unquote(ShellQuote(relative));
    FUZZ_CHECK(back && *back == relative);
    return 0;
}
