#pragma once

#include <QString>

// The gzvip level-2 BBD page names the two data files of the Shanghai A-share market's BBD.
QString Level2PagePath();

struct Level2Paths {
    QString bbd;     // the day's minute series
    QString history; // the multi-day history
    bool found() const { return !bbd.isEmpty() && !history.isEmpty(); }
};

// The paths inside the page's two escape("…") calls; either is empty when its call is missing.
Level2Paths ParseLevel2Paths(const QString &page);

// A data file's address: the site's "/level2/" followed by the path, unchanged.
QString Level2DataAddress(const QString &path);

// Title shown when the page does not name its data files.
QString Level2FailureTitle();
