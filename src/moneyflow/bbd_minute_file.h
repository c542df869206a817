#pragma once

#include <QString>

#include <optional>
#include <vector>

// The day's BBD minute file of the level-2 site, read as a tree of named members: attributes and
// child elements alike, so "ddjc"/"ddje" are found in either form.
struct BbdMinuteItem {
    double ddjc = 0; // BBD
    QString ddje;    // net amount, "0.000"
};

struct BbdMinuteFile {
    // No tree, or a top-level member "error": the site is not ready; ask again shortly.
    bool retry = false;
    QString header; // chart title (may hold tags)
    // Whether "items.item" is there (one item counts as a list of one).
    bool hasItems = false;
    int itemCount = 0; // items in the file, readable or not
    std::vector<BbdMinuteItem> items;
    // False when an item's value could not be read: items holds those before it.
    bool complete = true;
};

BbdMinuteFile ParseBbdMinuteFile(const QString &body);

// The site started a new day when it sends fewer items than the line holds, less one, or when
// the first minute differs from the one sent before (previous: nothing on the first read).
inline bool BbdLineNeedsClear(int itemCount, int linePoints)
{
    return itemCount < linePoints - 1;
}
inline bool BbdFirstMinuteChanged(const BbdMinuteFile &file, const std::optional<BbdMinuteItem> &previous)
{
    if (!previous || file.items.empty())
        return false;
    const BbdMinuteItem &first = file.items.front();
    return first.ddjc != previous->ddjc || first.ddje != previous->ddje;
}
