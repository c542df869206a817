#pragma once

#include <QString>
#include <QtGlobal>

// How long after the user's last click or key press in a pane a new window may still open.
inline constexpr qint64 kPopupGraceMs = 1000;

// The pop-up blocker: a new window is allowed only within kPopupGraceMs of the user's last input
// in the pane. Times are monotonic milliseconds; a negative lastInputMs means no input yet.
// The difference is taken unsigned, so a clock that seems to run backwards refuses the window.
bool PopupAllowed(qint64 lastInputMs, qint64 nowMs);

// Name of a full browser pane created in a parent that already holds controlCount controls.
QString WebExName(int controlCount);

// Page types of the vad panel: its tabs are types 1 to 3, a stock-code query is type 4.
inline constexpr int kStockQueryPageType = 4;
inline int GoodNewsPageType(int tabIndex)
{
    return tabIndex + 1;
}
