/*
 * Turns a research-report list request into a ReportListAsk that either kind of source can serve,
 * and fetches it through the Reports source chooser. The ask builders fill in the Part's address
 * from report_request and, where the living list can run the same query, its kind and filter
 * codes; a livingKind of -1 means only the Part can answer. FetchReportRows tries sources by name:
 * the eastmoney source pulls living rows using LivingReportValues and reshapes them in
 * LivingReportRows, and any other name fetches the Part's address and parses it with
 * ParseReportReply. The functions at the end build the address of one report's page on the living
 * service.
 */
#include "report_living.h"

#include "http_fetch.h"
#include "living_sources.h"
#include "market_living.h"
#include "report_reader.h"

#include <QDate>
#include <QHash>

#include <algorithm>

namespace
{

// The source name that FetchReportRows sends to the living list; every other name the chooser
// gives goes to the Part's service.
const QString kLivingSource = QStringLiteral("eastmoney");

// Downgrades and the most-covered stocks are found among this many of the latest stock reports.
constexpr int kWideListSize = 500;

// The first-column label for a report that names neither a stock nor an industry. Any kind other
// than industry, strategy or macro, the stock kind included, falls back to 公司研究.
QString kindLabel(int kind)
{
    switch (kind) {
    case kLivingIndustryReports:
        return QStringLiteral("行业研究");
    case kLivingStrategyReports:
        return QStringLiteral("投资策略");
    case kLivingMacroReports:
        return QStringLiteral("宏观经济");
    default:
        return QStringLiteral("公司研究");
    }
}

// Columns of a TRowRecord are numbered from 1, so field i goes to column i + 1.
TRowRecord recordOf(const QStringList &fields)
{
    TRowRecord row;
    for (int i = 0; i < fields.size(); ++i)
        row.SetCol(i + 1, fields.at(i));
    return row;
}

// Six columns in the layout of the Part's report lists, with the info code last as the row's key.
// For example, an industry report with no stock name shows its industry first, and a macro report
// with neither shows 宏观经济.
QStringList reportFields(const QStringList &c, int kind)
{
    // The first column names what the report is about.
    QString about = c[kLrStockName];
    if (about.isEmpty())
        about = c[kLrIndustry];
    if (about.isEmpty())
        about = kindLabel(kind);
    return {about, c[kLrTitle], c[kLrDate], c[kLrOrg], c[kLrAnalyst], c[kLrInfoCode]};
}

// Twelve columns in the order of the Part's pool answers (shape 2), with the info code last as the
// key.
QStringList poolFields(const QStringList &c)
{
    return {c[kLrOrg],        c[kLrAnalyst],     c[kLrStockName],   c[kLrStockIndustry],
            c[kLrAimPrice],   c[kLrEpsThisYear], c[kLrEpsNextYear], c[kLrPeThisYear],
            c[kLrPeNextYear], c[kLrRating],      c[kLrDate],        c[kLrInfoCode]};
}

// Compares the current rating with the institution's previous one by their ranks. An empty
// previous rating gives 首次. A rating that ReportRatingRank does not know ranks 0, which gives 维持
// rather than a change. Example: 增持 (4) after 买入 (5) gives 调低.
QString ratingChange(const QStringList &c)
{
    if (c[kLrLastRating].isEmpty())
        return QStringLiteral("首次");
    const int now = ReportRatingRank(c[kLrRating]);
    const int before = ReportRatingRank(c[kLrLastRating]);
    // A known rank on both sides is needed before either a downgrade or an upgrade counts.
    if (now && before && now < before)
        return QStringLiteral("调低");
    if (now && before && now > before)
        return QStringLiteral("调高");
    return QStringLiteral("维持");
}

QStringList downgradeFields(const QStringList &c)
{
    return {c[kLrStockName],  c[kLrStockIndustry], c[kLrOrg],      c[kLrAnalyst], c[kLrRating],
            c[kLrLastRating], ratingChange(c),     c[kLrAimPrice], c[kLrDate],    c[kLrInfoCode]};
}

// One row per stock, the stock with the most reports first (then the newest report first); the
// figures are those of its newest report.
QList<TRowRecord> mostCovered(const QList<QStringList> &cells)
{
    // newest is the stock's latest report row, count is how many reports it has in the list, and
    // order is its first-seen position, which breaks the remaining ties.
    struct Stock {
        QStringList newest;
        int count = 0;
        int order = 0;
    };
    QHash<QString, Stock> stocks;
    for (const QStringList &c : cells) {
        const QString code = c[kLrStockCode].trimmed();
        if (code.isEmpty())
            continue;
        // operator[] inserts an empty Stock for a new code. The count == 0 test comes first and
        // short-circuits, so the empty newest list is never indexed.
        Stock &s = stocks[code];
        // Dates are compared as text, so the report whose date string is greatest counts as the
        // newest. A report with the same date does not replace the one already kept.
        if (s.count == 0 || c[kLrDate] > s.newest[kLrDate]) {
            s.newest = c;
            // stocks.size() already includes the new entry, so the first stock seen gets order 1,
            // the second order 2, and so on.
            if (s.count == 0)
                s.order = int(stocks.size());
        }
        ++s.count;
    }
    // The hash gives its values in no set order. The final comparison on order makes the result
    // repeatable even though std::sort is not stable.
    QList<Stock> sorted = stocks.values();
    std::sort(sorted.begin(), sorted.end(), [](const Stock &a, const Stock &b) {
        if (a.count != b.count)
            return a.count > b.count;
        if (a.newest[kLrDate] != b.newest[kLrDate])
            return a.newest[kLrDate] > b.newest[kLrDate];
        return a.order < b.order;
    });
    QList<TRowRecord> rows;
    rows.reserve(sorted.size());
    for (const Stock &s : sorted) {
        const QStringList &c = s.newest;
        // Ten columns in the order of the Part's most-followed answer (shape 4). The report count
        // replaces a figure from a single report, and the trimmed stock code is the key.
        rows.append(recordOf({c[kLrStockName], c[kLrStockIndustry], QString::number(s.count), c[kLrAimPrice],
                              c[kLrRating], c[kLrEpsThisYear], c[kLrEpsNextYear], c[kLrPeThisYear],
                              c[kLrPeNextYear], c[kLrStockCode].trimmed()}));
    }
    return rows;
}

// Asks are built with livingKind -1 when the living list cannot express them, such as keyword
// searches or filters without a code, so this source declines with a reason.
SourceAnswer askLiving(const ReportListAsk &ask, QList<TRowRecord> *rows, const std::atomic<bool> *stop)
{
    if (ask.livingKind < 0)
        return {false, QStringLiteral("无法查询")};
    QList<QStringList> cells;
    // The callback appends each page of cells as it arrives. The complete set is reshaped only
    // once the fetch ends.
    const SourceAnswer answer = FetchLivingRows(
        QStringLiteral("eastmoney.reports"), LivingReportValues(ask),
        [&cells](const QList<QStringList> &page) { cells += page; }, stop, 1);
    // rows is left as FetchReportRows cleared it unless the living source answered.
    if (answer.answered)
        *rows = LivingReportRows(cells, ask);
    return answer;
}

// Sends the ask's Part address to the Part's service. The reason for a failed fetch is read from
// LastFetchFailure straight after the call.
SourceAnswer askPart(const ReportListAsk &ask, QList<TRowRecord> *rows)
{
    if (ask.partAddress.isEmpty())
        return {false, QStringLiteral("无法查询")};
    const QString reply = HttpGetText(ask.partAddress);
    if (const QString why = LastFetchFailure(); !why.isEmpty())
        return {false, why};
    // An empty body counts as no answer, so the chooser can report it as a failure with its own
    // reason.
    if (reply.isEmpty())
        return {false, QStringLiteral("空回复")};
    // An answer that holds none (or none of the shape) is still an answer.
    *rows = ParseReportReply(reply, ask.shape);
    return {true, QString()};
}

} // namespace

// Each tab takes its Part address and shape from ReportTabRequestFor and adds a matching living
// query. Tabs 6 and 7 fetch kWideListSize rows because LivingReportRows filters or groups them
// afterwards. An unknown tag returns a default ask, with no Part address and livingKind -1, which
// neither source can answer.
ReportListAsk ReportTabAsk(int tag)
{
    const ReportTabRequest part = ReportTabRequestFor(tag);
    ReportListAsk ask;
    ask.partAddress = part.address;
    ask.shape = part.shape;
    switch (tag) {
    case 1: // 最新研报: the latest stock reports
        ask.livingKind = kLivingStockReports;
        break;
    case 2: // 宏观经济
        ask.livingKind = kLivingMacroReports;
        break;
    case 3: // 投资策略
        ask.livingKind = kLivingStrategyReports;
        break;
    case 4: // 机构股票池 and 明星分析师荐股: the latest stock reports with their forecasts
    case 5:
        ask.livingKind = kLivingStockReports;
        break;
    case 6: // 评级调低股
        ask.livingKind = kLivingStockReports;
        ask.pick = LivingReportPick::Downgrades;
        ask.pageSize = kWideListSize;
        break;
    case 7: // 关注度最高股: the stocks most reported on lately
        ask.livingKind = kLivingStockReports;
        ask.pick = LivingReportPick::MostCovered;
        ask.pageSize = kWideListSize;
        break;
    default:
        return {};
    }
    return ask;
}

// A missing lookup or an empty name (全部) gives an empty filter code, and an empty code means no
// filter on the living list. The Part address is built separately by ReportStructuredAddress.
ReportListAsk ReportStructuredAsk(const ReportSearchChoice &choice, const ReportCodeLookup &codeOf)
{
    ReportListAsk ask;
    ask.partAddress = ReportStructuredAddress(choice, codeOf);
    auto code = [&codeOf](int type, const QString &name) {
        return name.isEmpty() || !codeOf ? QString() : codeOf(type, name);
    };
    ask.org = code(kReportInstitutions, choice.institution);
    switch (choice.kind) {
    case ReportSearchChoice::Company:
        ask.livingKind = kLivingStockReports;
        // The code is trimmed here for the living list, while the Part address uses the code box
        // as typed.
        ask.code = choice.stockCode.trimmed();
        break;
    case ReportSearchChoice::Industry:
        ask.livingKind = kLivingIndustryReports;
        ask.industry = code(kReportIndustries, choice.industry);
        break;
    case ReportSearchChoice::Other:
        // The other report types are the Part's own; the living list has none of them.
        ask.livingKind = -1;
        break;
    }
    // A chosen category the living list has no code for would list everything: leave it to the Part.
    if ((!choice.institution.isEmpty() && ask.org.isEmpty()) ||
        (choice.kind == ReportSearchChoice::Industry && !choice.industry.isEmpty() &&
         ask.industry.isEmpty()) ||
        !choice.analyst.trimmed().isEmpty())
        ask.livingKind = -1;
    return ask;
}

ReportListAsk ReportKeywordAsk(const QString &word)
{
    ReportListAsk ask;
    ask.partAddress = ReportKeywordAddress(word);
    return ask;
}

// One stock's reports can come from either source: the Part's search by stock code, or the living
// stock list filtered by the trimmed code.
ReportListAsk ReportStockAsk(const QString &stockCode)
{
    ReportListAsk ask;
    ask.partAddress = ReportStockAddress(stockCode);
    ask.livingKind = kLivingStockReports;
    ask.code = stockCode.trimmed();
    return ask;
}

// qMax sends an unanswerable kind (-1) as 0. An empty industry code is sent as "*". The date range
// runs from the same day two years back to tomorrow, in ISO form.
QHash<QString, QString> LivingReportValues(const ReportListAsk &ask)
{
    const QDate today = QDate::currentDate();
    return {{QStringLiteral("qtype"), QString::number(qMax(0, ask.livingKind))},
            {QStringLiteral("size"), QString::number(ask.pageSize)},
            {QStringLiteral("code"), ask.code},
            {QStringLiteral("org"), ask.org},
            {QStringLiteral("industry"), ask.industry.isEmpty() ? QStringLiteral("*") : ask.industry},
            {QStringLiteral("date_from"), today.addYears(-2).toString(Qt::ISODate)},
            {QStringLiteral("date_to"), today.addDays(1).toString(Qt::ISODate)}};
}

// Rank 5 is the best group (买入 and its equivalents) and 1 the worst (卖出, 回避). Names are matched
// after trimming.
int ReportRatingRank(const QString &rating)
{
    static const QHash<QString, int> ranks = {
        {QStringLiteral("买入"), 5},     {QStringLiteral("强烈推荐"), 5}, {QStringLiteral("强推"), 5},
        {QStringLiteral("增持"), 4},     {QStringLiteral("推荐"), 4},     {QStringLiteral("优于大市"), 4},
        {QStringLiteral("跑赢行业"), 4}, {QStringLiteral("谨慎推荐"), 4}, {QStringLiteral("谨慎增持"), 4},
        {QStringLiteral("中性"), 3},     {QStringLiteral("持有"), 3},     {QStringLiteral("同步大市"), 3},
        {QStringLiteral("减持"), 2},     {QStringLiteral("弱于大市"), 2}, {QStringLiteral("跑输行业"), 2},
        {QStringLiteral("卖出"), 1},     {QStringLiteral("回避"), 1},
    };
    return ranks.value(rating.trimmed(), 0);
}

QList<TRowRecord> LivingReportRows(const QList<QStringList> &cells, const ReportListAsk &ask)
{
    QList<QStringList> whole;
    whole.reserve(cells.size());
    // Only rows with every expected cell and a non-empty info code are kept, so the column
    // indexing below and in the helpers stays in range.
    for (const QStringList &c : cells)
        if (c.size() >= kLrCellCount && !c[kLrInfoCode].trimmed().isEmpty())
            whole.append(c);
    // MostCovered is checked first, then Downgrades, then the pool shape; anything else uses the
    // report-list columns.
    if (ask.pick == LivingReportPick::MostCovered)
        return mostCovered(whole);
    QList<TRowRecord> rows;
    rows.reserve(whole.size());
    for (const QStringList &c : whole) {
        // A downgrade row is kept only when both ratings are known and the current one ranks
        // lower, as ratingChange decides.
        if (ask.pick == LivingReportPick::Downgrades) {
            if (ratingChange(c) == QStringLiteral("调低"))
                rows.append(recordOf(downgradeFields(c)));
        } else if (ask.shape == kReportShapePools) {
            rows.append(recordOf(poolFields(c)));
        } else {
            rows.append(recordOf(reportFields(c, ask.livingKind)));
        }
    }
    return rows;
}

// The callback runs once for each source the chooser tries. It clears rows first so that rows from
// a source that failed do not reach the next one, and it records each name as it is tried.
bool FetchReportRows(const ReportListAsk &ask, QList<TRowRecord> *rows, QString *source,
                     QList<SourceFailure> *failures, const std::atomic<bool> *stop)
{
    SourceChooser chooser = SourceChooser::ForKind(QStringLiteral("Reports"));
    return AskSources(
        chooser,
        [&](const QString &name) {
            rows->clear();
            *source = name;
            return name == kLivingSource ? askLiving(ask, rows, stop) : askPart(ask, rows);
        },
        failures);
}

// Reports from stock lists, and every shape other than the report lists, open the stock-report
// page; industry, strategy and macro report lists open the industry page. Example: the 宏观经济 tab
// (shape 1, kind 3) gives report_page_industry, and 机构股票池 (shape 2) gives report_page_stock.
QString LivingReportPageRequest(int shape, int livingKind)
{
    return shape != kReportShapeReports || livingKind == kLivingStockReports
               ? QStringLiteral("eastmoney.report_page_stock")
               : QStringLiteral("eastmoney.report_page_industry");
}

QString LivingReportPageAddress(const QString &request, const QString &infoCode, QStringList *headers)
{
    // The shared pointer keeps the current sources alive while q and the hosts taken from them are
    // in use.
    const std::shared_ptr<const LivingSources> sources = LivingSources::Current();
    const LivingRequest *q = sources ? sources->Request(request) : nullptr;
    if (!q || infoCode.trimmed().isEmpty())
        return QString();
    const QStringList hosts = LivingRequestHosts(*sources, *q);
    if (hosts.isEmpty())
        return QString();
    // Headers are filled only when the caller passes somewhere to put them, and only once an
    // address can be built.
    if (headers)
        *headers = LivingRequestHeaders(*sources, *q);
    return LivingRequestAddress(*q, hosts.first(), {{QStringLiteral("id"), infoCode.trimmed()}});
}
