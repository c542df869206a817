#pragma once

#include <QList>
#include <QString>

// One table cell of a scraped page: the whole "<td ...>...</td>" match and its text without tags.
struct DataCell {
    QString raw;
    QString text;
};

// Every "<td.*?>(.*?)</td>" match of the page, in order (a dot does not cross a line break).
QList<DataCell> MatchDataCells(const QString &page);

// The JSONP body of a reply: after the first "(" up to, not including, the reply's last character.
// Empty when there is no "(".
QString JsonpBody(const QString &reply);
