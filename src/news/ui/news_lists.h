#pragma once

#include <QIcon>
#include <QStringList>

class QListWidget;
class QTreeWidget;
class QTreeWidgetItem;

// The two report lists of the live-news panel: columns 时间 130 (wider when the font needs it),
// 标题 400, 来源 100 and a fourth that keeps the address out of sight; read-only; sorted newest first
// by the time text, never by a header click.
void SetupNewsList(QTreeWidget *list);
// Turns the list's sort (back) on, newest first.
void SortNewsList(QTreeWidget *list);
// Appends [time, title, source, address] and puts it in its sorted place.
QTreeWidgetItem *AddNewsRow(QTreeWidget *list, const QStringList &strings);

// The experts list: plain list with check boxes and 48 x 48 pictures.
void SetupExpertList(QListWidget *list);
// The picture of playlist position k (0 to 4); none past the fifth.
QIcon ExpertPicture(int k);
