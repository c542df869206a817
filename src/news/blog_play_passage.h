#pragma once

#include <QString>

// What a new reading of an article adds to the previous one: the stretch of newText between the
// first position where it departs from oldText (reading forwards) and the last one (reading
// backwards from both ends). Text appended or put in the middle is found; text put before the
// whole old article, or a single changed character, gives nothing. Empty when there is none.
QString ChangedPassage(const QString &oldText, const QString &newText);

// The pop-up text for a passage of an expert: "passage[name]", both escaped for HTML, cut to
// 255 GBK bytes without splitting a character or an escape.
QString BlogPopupText(const QString &passage, const QString &name);
