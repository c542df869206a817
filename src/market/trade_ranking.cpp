/*
 * Builds hexun's ranking addresses and reads a ranking page into rows. ReadTradeRanking cuts the
 * chosen kind's section out of the page between its div mark and the next "</div>", matches its
 * data cells and groups them six to a row, splitting the stock cell into code and name, or, for
 * branches, adding the identifier taken from the branch cell's raw HTML.
 */
#include "trade_ranking.h"

#include "config.h"
#include "data_cells.h"
#include "text_cut.h"

namespace
{

// Kinds 3 and 6 share the first tab's div, 4 and 7 the second, 5 and 8 the third; any other kind
// gives an empty mark.
QString sectionMark(int kind)
{
    switch (kind) {
    case 3:
    case 6:
        return QStringLiteral("<div id=\"marketTab_con0\" style=\"display:;\">");
    case 4:
    case 7:
        return QStringLiteral("<div id=\"marketTab_con1\" style=\"display:none;\">");
    case 5:
    case 8:
        return QStringLiteral("<div id=\"marketTab_con2\" style=\"display:none;\">");
    default:
        return QString();
    }
}

} // namespace

QString TradeRankingAddress(int order)
{
    if (order < 0)
        return ServiceUrl(Service::Hexun, QStringLiteral("/SelfRanking.aspx"));
    return ServiceUrl(Service::Hexun, QStringLiteral("/agencyRanking.aspx?order=%1").arg(order));
}

QList<QStringList> ReadTradeRanking(const QString &page, int kind, bool stockRanking,
                                    const std::atomic<bool> *stop)
{
    QList<QStringList> rows;
    const QList<DataCell> cells =
        MatchDataCells(CutBetween(page, sectionMark(kind), QStringLiteral("</div>")));
    QStringList row;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        // A stop request ends reading with the rows completed so far.
        if (stop && stop->load(std::memory_order_relaxed))
            break;
        const QString &text = cells.at(i).text;
        // The cell's place in its group of six picks the field; a row is added only at the sixth
        // cell, so cells that don't complete a group are dropped.
        switch (i % 6) {
        case 0:
            row = QStringList{text};
            break;
        case 1:
            if (stockRanking) {
                // "浦发银行600000": the name, then the six-digit code.
                row << text.right(6) << text.left(qMax<qsizetype>(0, text.size() - 6));
            } else {
                row << text;
            }
            break;
        case 5:
            row << text;
            if (!stockRanking)
                row << CutBetween(cells.at(i - 4).raw, QStringLiteral("orgid="), QStringLiteral("\">"));
            rows << row;
            break;
        default:
            row << text;
            break;
        }
    }
    return rows;
}
