#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The radio and TV channels of the video panel, as the music table holds them.

struct RadioChannel {
    QString group; // P
    QString name;  // Cn, the menu caption
    QString fn;    // Fn, the identifier the player page takes
};

// One submenu of the radio menu: its caption and its channel names in order.
struct RadioGroup {
    QString caption;
    QStringList channels;
};

// Groups rows that arrive ordered by group: a new group starts wherever a row's group differs
// from the row before it.
QList<RadioGroup> GroupRadioChannels(const QList<RadioChannel> &rows);

// Every row of the music table ordered by group; none without a store.
QList<RadioChannel> ReadRadioChannels();

// The Fn of the channel with that name; empty when there is no such row or no store.
// The name is a bound value, so quotes in it look up the row like any other character.
QString FindChannelFn(const QString &name);

// The script that hands a channel to the player page: loadVidio(<fn>,''), the value as a quoted,
// escaped script string, so no character of it can end the literal or add script.
QString LoadVidioScript(const QString &fn);

// The player page of the own web service, and the TV live page of the public web site.
QString VidioAddress();
QString TvLiveAddress();
