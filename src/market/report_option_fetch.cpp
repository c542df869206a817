/*
 * Loads the institution or industry lists of the living report service and turns their rows into
 * (name, code) pairs. FetchReportOptionEntries picks the living request for the type, gathers
 * every page of cells, and passes them to ReportOptionEntries only if the service answered.
 */
#include "report_option_fetch.h"

#include "market_living.h"
#include "report_request.h"

#include <QSet>

QList<QPair<QString, QString>> ReportOptionEntries(const QList<QStringList> &cells)
{
    QList<QPair<QString, QString>> entries;
    QSet<QString> seen;
    for (const QStringList &c : cells) {
        if (c.size() < 2)
            continue;
        const QString code = c.at(0).trimmed();
        const QString name = c.at(1).trimmed();
        // Duplicates are detected by trimmed name, so the first code listed for a name is kept.
        if (code.isEmpty() || name.isEmpty() || seen.contains(name))
            continue;
        seen.insert(name);
        entries.append({name, code});
    }
    return entries;
}

SourceAnswer FetchReportOptionEntries(int type, QList<QPair<QString, QString>> *entries,
                                      const std::atomic<bool> *stop)
{
    // Any type other than institutions or industries, the other report types included, has no
    // living request.
    const QString request = type == kReportInstitutions ? QStringLiteral("eastmoney.report_orgs")
                            : type == kReportIndustries ? QStringLiteral("eastmoney.report_industries")
                                                        : QString();
    if (request.isEmpty())
        return {false, QStringLiteral("无法查询")};
    QList<QStringList> cells;
    const SourceAnswer answer = FetchLivingRows(
        request, {}, [&cells](const QList<QStringList> &page) { cells += page; }, stop, 1);
    if (answer.answered)
        *entries = ReportOptionEntries(cells);
    return answer;
}
