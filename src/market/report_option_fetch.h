#pragma once

#include "source_chooser.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <atomic>

// The research institutions and industries of Eastmoney's report list, with the codes its
// filters take. Workers fetch; the reader is a plain function.

// (name, code) pairs of the living rows (cells: code, name). Rows without both are skipped; a
// name seen twice is kept once (its first code).
QList<QPair<QString, QString>> ReportOptionEntries(const QList<QStringList> &cells);

// One category (kReportInstitutions or kReportIndustries) from the living service. Answered with
// no entries when the service lists none.
SourceAnswer FetchReportOptionEntries(int type, QList<QPair<QString, QString>> *entries,
                                      const std::atomic<bool> *stop = nullptr);
