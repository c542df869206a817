#pragma once

#include <QList>
#include <QString>

class QWidget;

// One place where text does not fit, or cannot be read, as a user would see it.
struct FitFault {
    QString where; // object names and classes from the window down to the widget
    QString text;
    QString why;
    QString line() const;
};

// "TFormTarsel/QSplitter/sListView3:QTreeWidget": each widget by object name (class where it has none).
QString WidgetPath(const QWidget *w);

// Every visible list header section, list cell of a fixed-width column, button, tab, label and input
// under root whose text is wider than the room the widget's own font and style give it.
QList<FitFault> TextFitFaults(QWidget *root);

// Lists under root that show a sort mark whose direction is not the order of their rows.
QList<FitFault> SortMarkFaults(QWidget *root);

// Selects a row of every list under root that has rows, and checks that each cell's text stands out
// from the selection as drawn (contrast of 3:1 or more, the least for text that must be read).
QList<FitFault> SelectionContrastFaults(QWidget *root);
