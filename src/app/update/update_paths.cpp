/*
 * Checks path text from manifests and archives before it is joined to a local folder or a site
 * address. Characters and ".." steps are checked first, then PathInside checks that the cleaned
 * join still lies under the folder.
 */
#include "update_paths.h"

#include <QDir>

namespace
{

bool isForbiddenCharacter(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x20 || u == 0x7f)
        return true; // line breaks, tabs, NUL and the rest
    if (u == 0x2028 || u == 0x2029 || u == 0x85)
        return true; // line and paragraph separators
    switch (u) {
    case u'"':
    case u'\'':
    case u'`':
    case u'\\':
    case u':':
        return true;
    default:
        return false;
    }
}

} // namespace

bool IsSafeRelativePath(const QString &path)
{
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')))
        return false;
    for (const QChar c : path) {
        if (isForbiddenCharacter(c))
            return false;
    }
    // Only whole ".." steps are refused; names such as "..a" or "a.." pass, and "." steps are
    // later removed by cleanPath.
    for (const QStringView step : QStringView(path).split(QLatin1Char('/'))) {
        if (step == u"..")
            return false;
    }
    return true;
}

bool IsSafeSitePath(const QString &path)
{
    return IsSafeRelativePath(path) && !path.contains(QLatin1Char('?')) && !path.contains(QLatin1Char('#'));
}

bool IsInsideFolder(const QString &path, const QString &folder)
{
    const QString cleanFolder = QDir::cleanPath(folder);
    const QString cleanPath = QDir::cleanPath(path);
    if (cleanPath == cleanFolder)
        return true;
    // The trailing slash stops "/app-data" from counting as inside "/app"; the check is there
    // because cleanPath keeps the slash only for the root "/".
    const QString prefix =
        cleanFolder.endsWith(QLatin1Char('/')) ? cleanFolder : cleanFolder + QLatin1Char('/');
    return cleanPath.startsWith(prefix);
}

QString PathInside(const QString &folder, const QString &relative)
{
    // An empty relative path skips the checks and gives the folder itself.
    if (relative.isEmpty())
        return QDir::cleanPath(folder);
    if (!IsSafeRelativePath(relative))
        return QString();
    const QString joined = QDir::cleanPath(folder + QLatin1Char('/') + relative);
    return IsInsideFolder(joined, folder) ? joined : QString();
}
