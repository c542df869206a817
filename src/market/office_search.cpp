/*
 * Searches the Office table for branch names that contain every blank-separated word of text,
 * adding one LIKE clause per word.
 */
#include "office_search.h"

#include "store.h"

QStringList FindOfficeNames(const QString &text)
{
    QStringList names;
    if (!StoreConnected())
        return names;
    // WHERE 1=1 lets each word simply add an AND; with no words, every name is returned.
    QString sql = QStringLiteral("SELECT Name FROM Office WHERE 1=1");
    QVariantList params;
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        sql += QStringLiteral(" AND Name LIKE ?");
        params << QString(QLatin1Char('%') + word + QLatin1Char('%'));
    }
    TDataSet &ds = MyDm->GetDs(sql, params);
    for (ds.First(); !ds.Eof(); ds.Next())
        names << ds.FieldByName(QStringLiteral("Name")).toString();
    ds.Close();
    return names;
}
