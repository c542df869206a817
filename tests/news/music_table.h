#pragma once

#include "radio_channels.h"
#include "store.h"

// Replaces every row of the music table; false when a statement failed.
inline bool FillMusicTable(TMyDm &dm, const QList<RadioChannel> &rows)
{
    if (!dm.ExecuteSql(QStringLiteral("DELETE FROM music")))
        return false;
    for (const RadioChannel &r : rows) {
        if (!dm.ExecuteSql(QStringLiteral("INSERT INTO music (P, Cn, Fn) VALUES (?, ?, ?)"),
                           {r.group, r.name, r.fn}))
            return false;
    }
    return true;
}
