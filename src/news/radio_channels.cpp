/*
 * Reads the video panel's channels from the music table, groups them for the radio menu, and
 * builds the addresses and script the panel hands to its player page. Without a store connection
 * the reads give nothing.
 */
#include "radio_channels.h"

#include "config.h"
#include "store.h"

#include <QJsonArray>
#include <QJsonDocument>

QList<RadioGroup> GroupRadioChannels(const QList<RadioChannel> &rows)
{
    QList<RadioGroup> groups;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // Only neighbouring rows are compared, so rows A, A, B, A give three groups: A, B and A
        // again. The read ordered by P keeps each group together.
        if (i == 0 || rows.at(i).group != rows.at(i - 1).group)
            groups.append(RadioGroup{rows.at(i).group, {}});
        groups.last().channels.append(rows.at(i).name);
    }
    return groups;
}

QList<RadioChannel> ReadRadioChannels()
{
    QList<RadioChannel> rows;
    if (!StoreConnected())
        return rows;
    // rowid keeps the table's own order within a group.
    TDataSet &ds = MyDm->GetDs(QStringLiteral("SELECT P, Cn, Fn FROM music ORDER BY P, rowid"));
    for (ds.First(); !ds.Eof(); ds.Next())
        rows.append(RadioChannel{ds.Field(0).toString(), ds.Field(1).toString(), ds.Field(2).toString()});
    ds.Close();
    return rows;
}

QString FindChannelFn(const QString &name)
{
    if (!StoreConnected())
        return QString();
    // Of rows sharing a name, the first one stored wins.
    return MyDm->GetFieldValue(QStringLiteral("SELECT Fn FROM music WHERE Cn=? ORDER BY rowid LIMIT 1"),
                               {name});
}

QString LoadVidioScript(const QString &fn)
{
    // A JSON string is a valid script string literal; the array around it is cut off again.
    const QByteArray array = QJsonDocument(QJsonArray{fn}).toJson(QJsonDocument::Compact);
    // For fn a"b the compact array is ["a\"b"], and dropping its first and last characters leaves
    // the literal "a\"b".
    const QString literal = QString::fromUtf8(array.mid(1, array.size() - 2));
    return QStringLiteral("loadVidio(") + literal + QStringLiteral(",'')");
}

QString VidioAddress()
{
    return SiteUrl(QStringLiteral("Vidio2.aspx"));
}

QString TvLiveAddress()
{
    // The root is joined as is, so it must end with its own slash.
    return TarselConfig::current().publicSiteRoot + QStringLiteral("tv.htm");
}
