#pragma once

#include "favorites_ie.h"

#include <QList>
#include <QString>

// Bookmarks of the browsers Linux users have, as favourites entries with their folders kept.

// Firefox: the bookmarks of a places.sqlite file. The file is copied (with its write-ahead log)
// to a temporary folder and the copy opened read-only, since a running Firefox locks the original.
// Tags and saved searches ("place:" addresses) are left out. Nothing, and *error set, when the
// file cannot be read.
QList<FavoriteEntry> ReadFirefoxBookmarks(const QString &placesFile, QString *error = nullptr);

// The default profile folder named by the profiles.ini in firefoxDir: the one the installation
// uses ([Install…] Default), else the profile marked Default=1, else the first. Empty when none.
QString FirefoxDefaultProfile(const QString &firefoxDir);

// Chromium and Chrome: the bookmarks of a "Bookmarks" JSON file (bookmark bar, other and mobile
// bookmarks). Nothing, and *error set, when the file cannot be read.
QList<FavoriteEntry> ReadChromeBookmarks(const QString &bookmarksFile, QString *error = nullptr);
QList<FavoriteEntry> ChromeBookmarksFromJson(const QByteArray &json, QString *error = nullptr);

// Where each browser's bookmarks are read from; an empty path turns that browser off.
struct BrowserBookmarkPaths {
    QString firefox;  // a profile folder, a places.sqlite file, or a folder with profiles.ini
    QString chrome;   // a Bookmarks file or the profile folder that holds it
    QString chromium; // likewise
};
// The usual places under home: ~/.mozilla/firefox (or its snap and flatpak homes),
// ~/.config/google-chrome/Default and ~/.config/chromium/Default.
BrowserBookmarkPaths DefaultBrowserBookmarkPaths(const QString &home);

// The usual places, each replaced by the configuration's [Paths] key when it has one ("off": none).
class TarselConfig;
BrowserBookmarkPaths ConfiguredBrowserBookmarkPaths(const TarselConfig &config, const QString &home);

// One folder per browser that has bookmarks ("Firefox 书签", "Chrome 书签", "Chromium 书签").
// A browser that is missing or cannot be read adds nothing; its reason goes to the log.
QList<FavoriteEntry> ReadBrowserBookmarks(const BrowserBookmarkPaths &paths);
