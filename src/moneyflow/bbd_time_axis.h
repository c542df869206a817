#pragma once

#include <QString>
#include <QStringList>

// The trading day collapsed onto one axis: 09:30-11:30 and 13:00-15:00 without the lunch break.
constexpr int kBbdMinutes = 242;    // minute positions 0 to 241
constexpr int kBbdAxisLabels = 17;  // quarter-hour labels 0 to 16
constexpr int kBbdLunchPosition = 8; // the label 11:30 also stands for 13:00

// "09:30", "09:45", … "11:30", "13:15", … "15:00".
const QStringList &BbdAxisLabels();
// "09:30" … "11:30" (positions 0-120), "13:00" … "15:00" (121-241).
const QStringList &BbdMinuteLabels();
// The first minute position whose label is exactly label, or -1.
int BbdMinutePosition(const QString &label);
