#include "favorites_ie.h"

#include "text_codec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace
{

constexpr int kAddressBytes = 255;
// Shortcut files are small; anything bigger is not one.
constexpr qint64 kMaxShortcutBytes = 64 * 1024;
// A link loop in the folder must not walk forever.
constexpr int kMaxDepth = 32;

QString ReadShortcutFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return ShortcutUrl(DecodeReplyBody(file.read(kMaxShortcutBytes)));
}

void ReadFolder(const QString &path, QList<FavoriteEntry> &into, QSet<QString> &seen, int depth)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (depth > kMaxDepth || canonical.isEmpty() || seen.contains(canonical))
        return;
    seen.insert(canonical);
    const QDir dir(path);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QFileInfo &info : entries) {
        const QString name = info.fileName();
        if (name.contains(QLatin1String(".lnk")) || name.contains(QLatin1String(".ini")))
            continue;
        FavoriteEntry entry;
        if (info.isDir()) {
            entry.folder = true;
            entry.caption = name;
            ReadFolder(info.filePath(), entry.children, seen, depth + 1);
        } else {
            entry.caption = ShortcutCaption(name);
            entry.url = CutToGbkBytes(ReadShortcutFile(info.filePath()), kAddressBytes);
        }
        into.append(entry);
    }
}

} // namespace

QList<FavoriteEntry> ReadFavoritesFolder(const QString &path)
{
    QList<FavoriteEntry> entries;
    QSet<QString> seen;
    if (!path.isEmpty())
        ReadFolder(path, entries, seen, 0);
    return entries;
}

QString ShortcutUrl(const QString &text)
{
    bool inSection = false;
    for (const QString &raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            inSection = line.mid(1, line.size() - 2)
                            .trimmed()
                            .compare(QLatin1String("InternetShortcut"), Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection)
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0 && line.left(eq).trimmed().compare(QLatin1String("URL"), Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1).trimmed();
    }
    return QString();
}

QString ShortcutCaption(const QString &fileName)
{
    const qsizetype at = fileName.indexOf(QLatin1String(".url"));
    return at < 0 ? QString() : fileName.left(at);
}
