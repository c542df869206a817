#pragma once

#include <QString>

// What a new reading of an article adds to the previous one: the stretch of newText left between
// the start and the end it shares with oldText. Text added anywhere (at the end, in the middle, at
// the top) or put in place of other text is found; text only removed, or only blanks, gives
// nothing. Empty when there is none.
QString ChangedPassage(const QString &oldText, const QString &newText);

// The pop-up text for a passage of an expert: "passage[name]", both escaped for HTML, cut to
// 255 GBK bytes without splitting a character or an escape.
QString BlogPopupText(const QString &passage, const QString &name);
