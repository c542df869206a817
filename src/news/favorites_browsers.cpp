/*
 * Reads the bookmarks of Firefox, Chrome and Chromium into FavoriteEntry trees, with one top
 * folder per browser. ReadBrowserBookmarks turns each configured path into the actual file:
 * places.sqlite, found through a profile folder or profiles.ini, or Chrome's Bookmarks file.
 * addBrowser reads that file with the matching reader, logs any error and keeps the folder only
 * when it has entries. Firefox rows come from a copy of the database and are grouped by parent
 * before being walked from the root, while Chrome's JSON is walked node by node. Both walks stop
 * past 32 levels and cut addresses to 255 GBK bytes.
 */
#include "favorites_browsers.h"

#include "config.h"
#include "json_text.h"
#include "store.h"
#include "text_codec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QSettings>
#include <QTemporaryDir>

Q_LOGGING_CATEGORY(lcBookmarks, "tarsel.bookmarks")

namespace
{

constexpr int kAddressBytes = 255;
// Deeper folders than this are a broken file, not bookmarks.
constexpr int kMaxDepth = 32;
// A bookmarks file of this size is not one.
constexpr qint64 kMaxJsonBytes = 64 * 1024 * 1024;

// Firefox's root folders by their fixed ids, with the names its own menus give them.
QString firefoxRootCaption(const QString &guid, const QString &title)
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("menu________"), QStringLiteral("书签菜单")},
        {QStringLiteral("toolbar_____"), QStringLiteral("书签工具栏")},
        {QStringLiteral("unfiled_____"), QStringLiteral("其他书签")},
        {QStringLiteral("mobile______"), QStringLiteral("移动设备书签")},
    };
    // Any other guid keeps the folder's stored title.
    return names.value(guid, title);
}

struct FirefoxRow {
    qlonglong id = 0;
    int type = 0; // 1 bookmark, 2 folder, 3 separator
    QString title;
    QString url;
    QString guid;
};

// Appends parent's children in query order (their position within the parent). Folders recurse one
// level deeper, and a branch past kMaxDepth stops silently, so parent ids that loop still end.
void addFirefoxChildren(const QHash<qlonglong, QList<FirefoxRow>> &byParent, qlonglong parent,
                        QList<FavoriteEntry> &into, int depth)
{
    if (depth > kMaxDepth)
        return;
    for (const FirefoxRow &row : byParent.value(parent)) {
        FavoriteEntry entry;
        if (row.type == 2) {
            // The folder with this guid is skipped together with everything under it.
            if (row.guid == QLatin1String("tags________"))
                continue;
            entry.folder = true;
            entry.caption = depth == 0 ? firefoxRootCaption(row.guid, row.title) : row.title;
            // Empty folders below the top level are still appended.
            addFirefoxChildren(byParent, row.id, entry.children, depth + 1);
            if (depth == 0 && entry.children.isEmpty())
                continue; // an empty root folder says nothing
        } else if (row.type == 1) {
            if (row.url.isEmpty() || row.url.startsWith(QLatin1String("place:")))
                continue;
            // A bookmark without a title shows its full address as the caption, while url keeps
            // the cut address.
            entry.caption = row.title.isEmpty() ? row.url : row.title;
            entry.url = CutToGbkBytes(row.url, kAddressBytes);
        } else {
            continue;
        }
        into.append(entry);
    }
}

// A missing "Default" key and a relative path are both common in profiles.ini.
QString profilePath(const QString &firefoxDir, const QString &path, bool relative)
{
    if (path.isEmpty())
        return QString();
    // Example: Path abc.default with IsRelative=1 becomes firefoxDir/abc.default; a Path marked
    // not relative and absolute is used as it stands.
    return relative || QDir::isRelativePath(path) ? QDir(firefoxDir).filePath(path) : path;
}

// Folders take every child in order, even when they end up empty. A url node needs a non-empty
// address after cutting, and any other type adds nothing.
void addChromeNode(const QJsonObject &node, QList<FavoriteEntry> &into, int depth)
{
    if (depth > kMaxDepth)
        return;
    const QString type = node.value(QStringLiteral("type")).toString();
    FavoriteEntry entry;
    entry.caption = node.value(QStringLiteral("name")).toString();
    if (type == QLatin1String("folder")) {
        entry.folder = true;
        for (const QJsonValue &child : node.value(QStringLiteral("children")).toArray())
            addChromeNode(child.toObject(), entry.children, depth + 1);
    } else if (type == QLatin1String("url")) {
        entry.url = CutToGbkBytes(node.value(QStringLiteral("url")).toString(), kAddressBytes);
        if (entry.url.isEmpty())
            return;
        if (entry.caption.isEmpty())
            entry.caption = entry.url;
    } else {
        return;
    }
    into.append(entry);
}

QString chromeFile(const QString &path)
{
    // A folder is taken to hold a file named Bookmarks; any other path is used as the file itself.
    return QFileInfo(path).isDir() ? QDir(path).filePath(QStringLiteral("Bookmarks")) : path;
}

// places.sqlite itself, from a profile folder, a folder with profiles.ini, or the file.
QString firefoxPlaces(const QString &path)
{
    // A file, or a path that does not exist, comes back unchanged; addBrowser then skips a missing
    // one.
    const QFileInfo info(path);
    if (!info.isDir())
        return path;
    const QDir dir(path);
    if (dir.exists(QStringLiteral("places.sqlite")))
        return dir.filePath(QStringLiteral("places.sqlite"));
    // With no places.sqlite directly inside, the folder is treated as the Firefox folder that
    // holds profiles.ini.
    const QString profile = FirefoxDefaultProfile(path);
    return profile.isEmpty() ? QString() : QDir(profile).filePath(QStringLiteral("places.sqlite"));
}

void addBrowser(QList<FavoriteEntry> &into, const QString &caption, const QString &file,
                QList<FavoriteEntry> (*read)(const QString &, QString *))
{
    if (file.isEmpty() || !QFileInfo::exists(file))
        return;
    QString error;
    FavoriteEntry folder;
    folder.folder = true;
    folder.caption = caption;
    folder.children = read(file, &error);
    // The error is only logged, and whatever entries were read are still used.
    if (!error.isEmpty())
        qCWarning(lcBookmarks).noquote() << error;
    if (!folder.children.isEmpty())
        into.append(folder);
}

} // namespace

QList<FavoriteEntry> ReadFirefoxBookmarks(const QString &placesFile, QString *error)
{
    const auto fail = [&](const QString &why) {
        if (error)
            *error = QStringLiteral("Firefox 书签 %1 无法读取：%2。")
                         .arg(QDir::toNativeSeparators(placesFile), why);
        return QList<FavoriteEntry>();
    };
    // The query reads a copy in a temporary folder, removed when temp goes out of scope, so it
    // never opens the browser's own database.
    QTemporaryDir temp;
    if (!temp.isValid())
        return fail(temp.errorString());
    const QString copy = temp.filePath(QStringLiteral("places.sqlite"));
    if (!QFile::copy(placesFile, copy))
        return fail(QStringLiteral("文件无法复制"));
    // Recent changes may still sit in the write-ahead log.
    const QString wal = placesFile + QStringLiteral("-wal");
    // The log is copied on a best-effort basis; if that copy fails, the main file is still read.
    if (QFileInfo::exists(wal))
        QFile::copy(wal, copy + QStringLiteral("-wal"));

    QString why;
    const auto rows =
        QueryPlainFile(copy,
                       QStringLiteral("SELECT b.id, b.type, b.parent, IFNULL(b.title,''), "
                                      "IFNULL(p.url,''), IFNULL(b.guid,'') FROM moz_bookmarks b "
                                      "LEFT JOIN moz_places p ON p.id = b.fk "
                                      "ORDER BY b.parent, b.position, b.id"),
                       &why);
    if (!rows)
        return fail(why);
    QHash<qlonglong, QList<FirefoxRow>> byParent;
    qlonglong root = -1;
    for (const QVariantList &r : *rows) {
        if (r.size() < 6)
            continue;
        FirefoxRow row{r[0].toLongLong(), r[1].toInt(), r[3].toString(), r[4].toString(), r[5].toString()};
        const qlonglong parent = r[2].toLongLong();
        // The row with parent 0 or the root guid is where the walk starts; if several match, the
        // last one read wins.
        if (parent == 0 || row.guid == QLatin1String("root________"))
            root = row.id;
        else
            byParent[parent].append(row);
    }
    QList<FavoriteEntry> entries;
    // Without a root nothing is returned, and no error is set.
    if (root >= 0)
        addFirefoxChildren(byParent, root, entries, 0);
    return entries;
}

QString FirefoxDefaultProfile(const QString &firefoxDir)
{
    const QString ini = QDir(firefoxDir).filePath(QStringLiteral("profiles.ini"));
    if (!QFileInfo::exists(ini))
        return QString();
    QSettings s(ini, QSettings::IniFormat);
    QString first;
    QString marked;
    // An Install group with a Default path wins at once. Otherwise the Profile group marked
    // Default=1 is returned, or failing that the first Profile group read. IsRelative counts as 1
    // when absent.
    for (const QString &group : s.childGroups()) {
        s.beginGroup(group);
        if (group.startsWith(QLatin1String("Install"))) {
            const QString path = s.value(QStringLiteral("Default")).toString();
            s.endGroup();
            if (!path.isEmpty())
                return profilePath(firefoxDir, path, true);
            continue;
        }
        if (group.startsWith(QLatin1String("Profile"))) {
            const QString path = profilePath(firefoxDir, s.value(QStringLiteral("Path")).toString(),
                                             s.value(QStringLiteral("IsRelative"), 1).toInt() == 1);
            if (first.isEmpty())
                first = path;
            if (marked.isEmpty() && s.value(QStringLiteral("Default")).toInt() == 1)
                marked = path;
        }
        s.endGroup();
    }
    return marked.isEmpty() ? first : marked;
}

QList<FavoriteEntry> ChromeBookmarksFromJson(const QByteArray &json, QString *error)
{
    // Anything that is not an object with a non-empty roots object is refused with "不是书签文件".
    const QJsonDocument doc = ParseJsonText(QString::fromUtf8(json));
    const QJsonObject roots = doc.object().value(QStringLiteral("roots")).toObject();
    if (roots.isEmpty()) {
        if (error)
            *error = QStringLiteral("不是书签文件");
        return {};
    }
    QList<FavoriteEntry> entries;
    // Only these three roots are read, in this order, and each only when it has children. Each
    // becomes a top-level folder captioned by its own name field.
    for (const char *key : {"bookmark_bar", "other", "synced"}) {
        const QJsonObject node = roots.value(QLatin1String(key)).toObject();
        if (node.value(QStringLiteral("children")).toArray().isEmpty())
            continue;
        addChromeNode(node, entries, 0);
    }
    return entries;
}

QList<FavoriteEntry> ReadChromeBookmarks(const QString &bookmarksFile, QString *error)
{
    QFile file(bookmarksFile);
    // A file larger than kMaxJsonBytes is refused before it is read, with the same message as one
    // that cannot be opened.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxJsonBytes) {
        if (error)
            *error = QStringLiteral("书签文件 %1 无法读取。").arg(QDir::toNativeSeparators(bookmarksFile));
        return {};
    }
    QString why;
    QList<FavoriteEntry> entries = ChromeBookmarksFromJson(file.readAll(), &why);
    if (!why.isEmpty() && error)
        *error =
            QStringLiteral("书签文件 %1 无法读取：%2。").arg(QDir::toNativeSeparators(bookmarksFile), why);
    return entries;
}

BrowserBookmarkPaths DefaultBrowserBookmarkPaths(const QString &home)
{
    BrowserBookmarkPaths paths;
    const QDir h(home);
    // The first of the usual, snap and flatpak Firefox folders that exists is taken; when none
    // exists, firefox stays empty.
    for (const char *dir : {".mozilla/firefox", "snap/firefox/common/.mozilla/firefox",
                            ".var/app/org.mozilla.firefox/.mozilla/firefox"}) {
        if (QFileInfo(h.filePath(QLatin1String(dir))).isDir()) {
            paths.firefox = h.filePath(QLatin1String(dir));
            break;
        }
    }
    // Set whether or not the files exist; addBrowser skips the missing ones.
    paths.chrome = h.filePath(QStringLiteral(".config/google-chrome/Default/Bookmarks"));
    paths.chromium = h.filePath(QStringLiteral(".config/chromium/Default/Bookmarks"));
    return paths;
}

BrowserBookmarkPaths ConfiguredBrowserBookmarkPaths(const TarselConfig &config, const QString &home)
{
    BrowserBookmarkPaths paths = DefaultBrowserBookmarkPaths(home);
    const auto apply = [](const QString &configured, QString &path) {
        // "off" in any case turns a browser off, an empty setting keeps the default, and any other
        // value replaces it.
        if (configured.compare(QLatin1String("off"), Qt::CaseInsensitive) == 0)
            path.clear();
        else if (!configured.isEmpty())
            path = configured;
    };
    apply(config.firefoxBookmarks, paths.firefox);
    apply(config.chromeBookmarks, paths.chrome);
    apply(config.chromiumBookmarks, paths.chromium);
    return paths;
}

QList<FavoriteEntry> ReadBrowserBookmarks(const BrowserBookmarkPaths &paths)
{
    QList<FavoriteEntry> folders;
    // Top folders come in the order Firefox, Chrome, Chromium, each only when its path is set.
    if (!paths.firefox.isEmpty())
        addBrowser(folders, QStringLiteral("Firefox 书签"), firefoxPlaces(paths.firefox),
                   ReadFirefoxBookmarks);
    if (!paths.chrome.isEmpty())
        addBrowser(folders, QStringLiteral("Chrome 书签"), chromeFile(paths.chrome), ReadChromeBookmarks);
    if (!paths.chromium.isEmpty())
        addBrowser(folders, QStringLiteral("Chromium 书签"), chromeFile(paths.chromium), ReadChromeBookmarks);
    return folders;
}
