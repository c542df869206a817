#pragma once

#include "living_sources.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// What one living reply brought.
enum class LivingStatus {
    Rows,   // at least one row
    NoRows, // the service answered that there is nothing (not a failure)
    Failed, // no usable answer; why says so
};

struct LivingReply {
    LivingStatus status = LivingStatus::NoRows;
    QList<QStringList> rows; // one cell per column of the request, in its order
    int pages = 0;           // pages the service has for the query; 0 when it does not say
    QString why;             // for Failed: "HTTP 403", "拒绝连接", the service's own message, ...
};

// Turns a reply (JSON or JSONP) into rows as the request's record describes them. Total: any text
// in gives rows, "none" or a failure out. A row lacking a member, or holding null, gets an empty
// cell; a number given as text is read as a number; an element that is no row is skipped.
// The rows path may name members by the request's values ("data.{symbol}.day") and give
// alternatives separated by "|", the first present one taken: some services key the list by the
// code asked for, or by a name that depends on it.
LivingReply ReadLivingReply(const LivingRequest &request, const QString &body,
                            const QHash<QString, QString> &values = {});

// One cell as the column's format writes it; "" for null, "-" and text that is no number where a
// number is wanted.
QString LivingCellText(const QJsonValue &value, const LivingColumn &column);
