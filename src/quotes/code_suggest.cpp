/*
 * Builds the suggest service's request path and reads its reply into "code name" lines.
 */
#include "code_suggest.h"

#include <QUrl>

QString SuggestRequestPath(const QString &typed)
{
    // Encoded, so that a typed "&" or "#" cannot change the request.
    const QString input = QString::fromLatin1(QUrl::toPercentEncoding(typed.trimmed()));
    return QStringLiteral("/SuggestData/Default.aspx?name=sData_1326620219831&input=%1&type=").arg(input);
}

QStringList ParseSuggestions(const QString &payload)
{
    QStringList suggestions;
    // The list is the text between the first and second double quote; a reply without one yields
    // nothing.
    const QStringList pieces = payload.split(QLatin1Char('"'));
    if (pieces.size() < 2 || pieces.at(1).isEmpty())
        return suggestions;
    constexpr int kNameField = 4;
    for (const QString &entry : pieces.at(1).split(QLatin1Char(';'))) {
        // An empty entry, such as the one after a trailing ";", ends the list.
        if (suggestions.size() >= kMaxSuggestions || entry.isEmpty())
            break;
        const QStringList fields = entry.split(QLatin1Char(','));
        if (fields.size() <= kNameField)
            continue;
        bool numeric = false;
        fields.at(0).toInt(&numeric);
        // Example: the entry "x,600519,a,b,Name" gives "600519 Name", since "x" does not read as
        // an integer.
        const QString &code = numeric ? fields.at(0) : fields.at(1);
        suggestions.append(QStringLiteral("%1 %2").arg(code, fields.at(kNameField)));
    }
    return suggestions;
}
