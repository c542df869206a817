#pragma once

#include <QList>
#include <QPair>
#include <QString>

class StockDirectory;

// One stock that passed a screen, as the screens worker posts it.
struct EyeRow {
    QString name;
    QString code;
    QString condition;
    QString screenName;
};

// The rows of an answer of screen 1 to 10. Screens 1 to 9 answer with a script assignment (the
// JSON after the first "="), screen 10 with JSONP (the JSON from the first "("); whatever follows
// the value is ignored. Only an object whose "data" is an array gives rows, one per element in
// order; an element lacking a member its screen reads ends the answer there, keeping the rows
// before it. Screen 10 looks each stock's code up by name in directory (empty when not there).
// answered (when given) tells whether the body was such an answer at all, also one without rows.
QList<EyeRow> ReadEyeAnswer(int screen, const QString &body, const StockDirectory &directory,
                            bool *answered = nullptr);

// The top-level members of a JSON object text, in the order the text gives them, each value as
// compact JSON text. Empty when the text is not one object.
QList<QPair<QString, QString>> OrderedJsonMembers(const QString &objectText);
