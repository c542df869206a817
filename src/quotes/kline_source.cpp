/*
 * Turns codes into market symbols, builds each Kline source's living request for a query, and
 * reads reply rows into bars ordered by date. FetchKlineBars hands the sources to AskSources in
 * the chooser's order; each attempt builds its request with KlineRequestOf, fetches it, and
 * converts the rows with KlineBarsFromRows. ReadKlineReply does only the reading half, for a body
 * already in hand, using the request from the current sources file. Index symbols lose their
 * adjustment before any request values are built.
 */
#include "kline_source.h"

#include "living_fetch.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <map>

namespace
{

// Eastmoney's whole history fits (forty years of trading days); Tencent gives at most this many.
constexpr int kEastmoneyBars = 10000;
constexpr int kTencentBars = 640;

// The text is trimmed first; a parse that succeeds but gives infinity or NaN is refused, and on
// any refusal *out is left as it was.
bool number(const QString &text, double *out)
{
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return false;
    *out = d;
    return true;
}

// A missing column or unreadable text gives NaN, so the optional fields of a bar are NaN when
// absent.
double optional(const QStringList &row, qsizetype i)
{
    double d = 0;
    return i < row.size() && number(row.at(i), &d) ? d : std::numeric_limits<double>::quiet_NaN();
}

// First digit 6, 9 or 5 gives "sh", 4 or 8 gives "bj", and any other digit gives "sz"; for example
// "000001" becomes "sz000001".
QString marketOfDigits(const QString &digits)
{
    if (digits.startsWith(QLatin1Char('6')) || digits.startsWith(QLatin1Char('9')) ||
        digits.startsWith(QLatin1Char('5')))
        return QStringLiteral("sh");
    if (digits.startsWith(QLatin1Char('4')) || digits.startsWith(QLatin1Char('8')))
        return QStringLiteral("bj");
    return QStringLiteral("sz");
}

} // namespace

QString KlineSymbolOf(const QString &code)
{
    static const QRegularExpression withMarket(QStringLiteral("^(sh|sz|bj)(\\d{6})$"),
                                               QRegularExpression::CaseInsensitiveOption);
    // The leading digit names the market: 0 is Shanghai and 1 is Shenzhen, so "0600519" becomes
    // "sh600519".
    static const QRegularExpression quoteCode(QStringLiteral("^([01])(\\d{6})$"));
    static const QRegularExpression digits(QStringLiteral("^\\d{6}$"));
    const QString text = code.trimmed();
    if (const QRegularExpressionMatch m = withMarket.match(text); m.hasMatch())
        return m.captured(1).toLower() + m.captured(2);
    if (const QRegularExpressionMatch m = quoteCode.match(text); m.hasMatch())
        return (m.captured(1) == QLatin1String("0") ? QStringLiteral("sh") : QStringLiteral("sz")) +
               m.captured(2);
    if (digits.match(text).hasMatch())
        return QString(marketOfDigits(text) + text);
    return QString();
}

QString KlineDigitsOf(const QString &symbol)
{
    // This only takes the last six characters, so it gives the digits only for a symbol shaped
    // like KlineSymbolOf's output.
    return symbol.right(6);
}

bool KlineIsIndex(const QString &symbol)
{
    return symbol.startsWith(QLatin1String("sh000")) || symbol.startsWith(QLatin1String("sz399")) ||
           symbol.startsWith(QLatin1String("bj899"));
}

KlineQuery NormalizedKlineQuery(KlineQuery query)
{
    if (KlineIsIndex(query.symbol))
        query.adjust = KlineAdjust::None;
    return query;
}

bool KlineRequestOf(const QString &source, const KlineQuery &query, QString *request,
                    QHash<QString, QString> *values)
{
    const QString symbol = KlineSymbolOf(query.symbol);
    if (symbol.isEmpty())
        return false;
    const int period = int(query.period);
    // Period and adjust index the Tencent tables below and the klt number, so only values 0 to 2
    // are accepted.
    if (period < 0 || period > 2 || int(query.adjust) < 0 || int(query.adjust) > 2)
        return false;
    // Normalizing runs on the resolved symbol, because "0000001" only becomes the index "sh000001"
    // after KlineSymbolOf.
    const int adjust = int(NormalizedKlineQuery({symbol, query.period, query.adjust}).adjust);
    if (source == QLatin1String("eastmoney")) {
        *request = QStringLiteral("eastmoney.kline");
        // Eastmoney's market is "1" for Shanghai and "0" for Shenzhen and Beijing alike; klt is
        // 101, 102 or 103 for day, week or month.
        const QString market =
            symbol.startsWith(QLatin1String("sh")) ? QStringLiteral("1") : QStringLiteral("0");
        *values = {{QStringLiteral("secid"), QString(market + QLatin1Char('.') + KlineDigitsOf(symbol))},
                   {QStringLiteral("klt"), QString::number(101 + period)},
                   {QStringLiteral("fqt"), QString::number(adjust)},
                   {QStringLiteral("count"), QString::number(kEastmoneyBars)}};
        return true;
    }
    if (source == QLatin1String("tencent")) {
        static const char *const kPeriods[] = {"day", "week", "month"};
        static const char *const kAdjusts[] = {"", "qfq", "hfq"};
        // With no adjustment fq is empty, so the series key is plain "day"; forward adjustment
        // gives "qfqday".
        const QString name = QLatin1String(kPeriods[period]);
        const QString fq = QLatin1String(kAdjusts[adjust]);
        *request = QStringLiteral("tencent.kline");
        // Adjusted lists are keyed "qfqday"; indexes and unadjusted ones "day".
        *values = {{QStringLiteral("symbol"), symbol},
                   {QStringLiteral("period"), name},
                   {QStringLiteral("fq"), fq},
                   {QStringLiteral("series"), QString(fq + name)},
                   {QStringLiteral("count"), QString::number(kTencentBars)}};
        return true;
    }
    return false;
}

QList<KlineBar> KlineBarsFromRows(const QList<QStringList> &rows)
{
    // Keying by date sorts the bars oldest first and lets a later row overwrite an earlier row of
    // the same date.
    std::map<QDate, KlineBar> byDate;
    for (const QStringList &row : rows) {
        if (row.size() < 6)
            continue;
        KlineBar bar;
        // Only the first ten characters are read as the ISO date, so any time that follows is
        // ignored.
        bar.date = QDate::fromString(row.at(0).left(10), Qt::ISODate);
        if (!bar.date.isValid())
            continue;
        if (!number(row.at(1), &bar.open) || !number(row.at(2), &bar.close) ||
            !number(row.at(3), &bar.high) || !number(row.at(4), &bar.low))
            continue;
        // The low must be positive and the high-low range must contain both open and close; any
        // other row is dropped.
        if (!(bar.low > 0) || bar.high < bar.low || bar.open < bar.low || bar.open > bar.high ||
            bar.close < bar.low || bar.close > bar.high)
            continue;
        // An unreadable or negative volume becomes 0 rather than dropping the bar.
        if (!number(row.at(5), &bar.volume) || bar.volume < 0)
            bar.volume = 0;
        bar.amount = optional(row, 6);
        bar.changePercent = optional(row, 7);
        bar.turnoverPercent = optional(row, 8);
        byDate[bar.date] = bar;
    }
    QList<KlineBar> bars;
    bars.reserve(qsizetype(byDate.size()));
    for (const auto &entry : byDate)
        bars.append(entry.second);
    return bars;
}

QList<KlineBar> ReadKlineReply(const QString &source, const KlineQuery &query, const QString &body,
                               LivingStatus *status, QString *why)
{
    QString name;
    QHash<QString, QString> values;
    const std::shared_ptr<const LivingSources> sources = LivingSources::Current();
    const LivingRequest *request =
        KlineRequestOf(source, query, &name, &values) ? sources->Request(name) : nullptr;
    // If no request can be built or the sources file lacks it, the result is Failed with the same
    // text FetchKlineBars uses.
    if (!request) {
        if (status)
            *status = LivingStatus::Failed;
        if (why)
            *why = QStringLiteral("无法查询");
        return {};
    }
    const LivingReply reply = ReadLivingReply(*request, body, values);
    if (status)
        *status = reply.status;
    if (why)
        *why = reply.why;
    // Rows are converted whatever the status, so a failed reply or one with no rows gives an empty
    // list.
    return KlineBarsFromRows(reply.rows);
}

bool FetchKlineBars(const KlineQuery &query, QList<KlineBar> *bars, QList<SourceFailure> *failures)
{
    SourceChooser chooser = SourceChooser::ForKind(QStringLiteral("Kline"));
    return AskSources(
        chooser,
        [&](const QString &source) {
            QString request;
            QHash<QString, QString> values;
            if (!KlineRequestOf(source, query, &request, &values))
                return SourceAnswer{false, QStringLiteral("无法查询")};
            // Each attempt overwrites *bars, so only the bars of the last source tried are kept.
            const LivingReply reply = FetchLiving(request, values);
            // A NoRows reply goes on to count as answered with no bars, which means the period has
            // no data.
            if (reply.status == LivingStatus::Failed)
                return SourceAnswer{false, reply.why};
            *bars = KlineBarsFromRows(reply.rows);
            // If the reply has rows but none of them is a valid bar, this source counts as failed
            // rather than as having no data.
            if (reply.status == LivingStatus::Rows && bars->isEmpty())
                return SourceAnswer{false, QStringLiteral("应答无法读取")}; // rows, none a bar
            return SourceAnswer{true, QString()};
        },
        failures);
}
