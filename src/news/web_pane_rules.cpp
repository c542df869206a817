/*
 * Pure helpers for the panes' pop-up blocker and for numbering full browser panes.
 */
#include "web_pane_rules.h"

bool PopupAllowed(qint64 lastInputMs, qint64 nowMs)
{
    if (lastInputMs < 0)
        return false;
    return quint64(nowMs - lastInputMs) <= quint64(kPopupGraceMs);
}

QString WebExName(int controlCount)
{
    return QStringLiteral("WebEx%1").arg(controlCount + 1);
}
