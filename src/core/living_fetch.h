#pragma once

#include "fetch_health.h"
#include "living_reader.h"

#include <QHash>
#include <QString>

// Spacing between two requests to one living service unless tarsel.ini or the sources file says.
constexpr int kDefaultLivingIntervalMs = 1000;

// Fetches one request of the sources file with the placeholders' values and reads the reply: waits
// for the service's turn, tries its hosts in order until one answers, and books every attempt to
// the service's own line of the source-health window. Workers only: on the window's thread it
// refuses (Failed). A stop of the calling worker ends a wait or a fetch at once (Failed, "已取消").
LivingReply FetchLiving(const QString &requestName, const QHash<QString, QString> &values);

// The reply of one request as text, for readers of their own: fetched as FetchLiving fetches
// (the service's turn, its hosts in order, every attempt booked to its health line).
struct LivingText {
    bool answered = false;
    QString body; // decoded, when answered
    QString why;  // when not
};
LivingText FetchLivingText(const QString &requestName, const QHash<QString, QString> &values);

// Books a reply that arrived but could not be read ("应答无法读取") to the health line of the
// request's service. detail must be static text.
void RecordLivingReplyFault(const QString &requestName, const char *detail);

// The reason a fetch failed, as a failing source's line says it: "HTTP 403", "拒绝连接", "超时", ...
QString FetchFailureText(FetchOutcome outcome, int httpStatus, const char *detail = nullptr);
