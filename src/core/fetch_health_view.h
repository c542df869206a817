#pragma once

#include "fetch_health.h"

#include <QString>
#include <QStringList>

#include <vector>

// One line of the source-health window, as text.
struct HealthRowText {
    QString service;      // the tarsel.ini key
    QString base;         // configured base address
    QString lastSuccess;  // time, "-" when never
    QString lastFailure;  // time and reason, "-" when never
    QString requests;     // today
    QString failures;     // today
    QString median;       // "123 ms", "-" when no request yet
    bool failing = false; // its last FetchHealth::kFailingStreak requests all failed
};

// A moment as the window shows it: "HH:mm:ss" today, "MM-dd HH:mm:ss" on another day.
QString HealthTimeText(qint64 msSinceEpoch, qint64 nowMs);
// One row per slot: first the slots that have been asked, then the others, each in slot order.
std::vector<HealthRowText> DescribeFetchHealth(const std::vector<SlotHealth> &slots, qint64 nowMs);

// The tooltip of the status-bar indicator: which services are failing, or that all answer.
QString FailingServicesText(const std::vector<int> &failingSlots);
// "自选股行情来源: sina (SinaQuotes)", or that none has answered yet.
QString WatchQuoteSourceText(std::optional<QuoteSource> source);
