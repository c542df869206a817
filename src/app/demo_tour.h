#pragma once

// The demo's window side: the "演示数据" mark, and a tour of every tab that saves a picture of each
// and says what it showed.

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;
class TFormTarsel;

// Marks the window's status bar "演示数据" and builds the feed tree at once.
void MarkDemoWindow(TFormTarsel *window);

// What one tab shows: lists with rows and charts with points, of those visible in it.
struct TabContents {
    int lists = 0;
    int listsWithRows = 0;
    int charts = 0;
    int chartsWithPoints = 0;
    int rows = 0;      // of every list shown, a tree's rows under rows too
    QStringList empty; // object names of the visible lists and charts without data
    bool filled() const { return listsWithRows == lists && chartsWithPoints == charts; }
};
TabContents ContentsOf(QWidget *area);

// Opens each tab in turn (and the pages inside 数据 and 资金), waits until its lists and charts
// are filled (or a while), writes dir/<tab>.png and one line per tab on standard output:
// "TAB <name> lists <with rows>/<visible> charts <with points>/<visible> rows <n>". Then calls done.
void TourTabs(TFormTarsel *window, const QString &dir, std::function<void()> done);
