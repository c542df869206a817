#pragma once

#include "records.h"
#include "report_request.h"
#include "source_chooser.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>

// The research reports from the Reports sources: Eastmoney's report list (living) and the Part's
// report service, asked in the chooser's order. Workers fetch; the rest are plain functions.

// Cells of the living request eastmoney.reports, in the order of its columns.
enum LivingReportCell : int {
    kLrTitle,
    kLrDate,
    kLrOrg,
    kLrAnalyst,
    kLrInfoCode,
    kLrStockName,
    kLrStockCode,
    kLrIndustry,      // of an industry report
    kLrStockIndustry, // of the stock a stock report is about
    kLrRating,
    kLrLastRating,
    kLrAimPrice,
    kLrEpsThisYear,
    kLrEpsNextYear,
    kLrPeThisYear,
    kLrPeNextYear,
    kLrCellCount
};

// The report list's kinds (its qType).
enum LivingReportKind : int {
    kLivingStockReports = 0,
    kLivingIndustryReports = 1,
    kLivingStrategyReports = 2,
    kLivingMacroReports = 3,
};

// What a list shows of the living rows.
enum class LivingReportPick {
    Rows,        // every report, in the list's shape
    Downgrades,  // stock reports whose rating is below the institution's previous one
    MostCovered, // the stocks with the most reports, one row each
};

// One list request, as both kinds of source can answer it.
struct ReportListAsk {
    QString partAddress; // the Part's service; "" when it cannot answer
    int shape = kReportShapeReports;
    int livingKind = -1; // -1: the living list cannot answer (the keyword search)
    LivingReportPick pick = LivingReportPick::Rows;
    int pageSize = 80;
    QString code;     // stock code, "" for all
    QString org;      // the institution's code, "" for all
    QString industry; // the industry's code, "" for all
};

// The ask of one of the seven tabs (tags 1 to 7); the tab's layout class stays ReportTabRequestFor's.
ReportListAsk ReportTabAsk(int tag);
// The structured search, the keyword search and one stock's reports.
ReportListAsk ReportStructuredAsk(const ReportSearchChoice &choice, const ReportCodeLookup &codeOf);
ReportListAsk ReportKeywordAsk(const QString &word);
ReportListAsk ReportStockAsk(const QString &stockCode);

// The placeholder values of eastmoney.reports for an ask (dates: the last two years).
QHash<QString, QString> LivingReportValues(const ReportListAsk &ask);

// The living rows as the list of the ask's shape shows them. A row with fewer cells than the
// request has is skipped; the last field of each row is its key (the report's code, or the
// stock's code for the most-covered stocks).
QList<TRowRecord> LivingReportRows(const QList<QStringList> &cells, const ReportListAsk &ask);

// The order of a rating name, higher for a better one; 0 for a name it does not know.
int ReportRatingRank(const QString &rating);

// The rows of an ask from the Reports sources. source gets the name of the source that answered
// ("eastmoney" or the Part's). False when every source failed; failures gets each one that did.
bool FetchReportRows(const ReportListAsk &ask, QList<TRowRecord> *rows, QString *source,
                     QList<SourceFailure> *failures, const std::atomic<bool> *stop = nullptr);

// The living request that shows one report's page, by the kind of list it came from.
QString LivingReportPageRequest(int shape, int livingKind);

// The address of one report's page on the living service (its first host) and the header lines
// to send with it; "" when the sources have no such request or the code is empty.
QString LivingReportPageAddress(const QString &request, const QString &infoCode, QStringList *headers);
