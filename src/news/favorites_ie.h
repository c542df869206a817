#pragma once

#include <QList>
#include <QString>

// One entry of the favourites folder: a sub-folder with its entries, or an Internet shortcut.
struct FavoriteEntry {
    bool folder = false;
    QString caption; // folder name; for a shortcut the file name up to its first ".url"
    QString url;     // shortcuts only: the URL of section [InternetShortcut], cut to 255 bytes
    QList<FavoriteEntry> children;
};

// Reads the folder recursively, entries by name. Names containing ".lnk" or ".ini" are skipped;
// every other file is read as an Internet shortcut. A missing folder gives nothing.
QList<FavoriteEntry> ReadFavoritesFolder(const QString &path);

// The URL of an Internet shortcut's text: key "URL" of section "InternetShortcut" (names in any
// case, as Windows reads them); empty when absent.
QString ShortcutUrl(const QString &text);
// The caption of a shortcut file: the name up to the first ".url" (exact case); empty without it.
QString ShortcutCaption(const QString &fileName);
