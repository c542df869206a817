/*
 * Routes each market list to its kind's sources through SourceChooser and AskSources: "eastmoney"
 * goes to a living fetch, and any other source to a Part fetch. A living fetch pages through
 * FetchLiving, handing each page to batch, until it reaches the reply's page count or maxPages, an
 * empty page, or stop. The line variants join cells with commas after turning inner commas
 * full-width. A Part fetch gets one page by HttpGetText and checks LastFetchFailure, an empty body
 * and the reader's verdict before it calls batch. The seat and trade helpers build the living
 * request names and date values these fetches use.
 */
#include "market_living.h"

#include "http_fetch.h"
#include "living_fetch.h"
#include "margin_list.h"
#include "seat_list.h"
#include "trade_list.h"

#include <QDate>
#include <QRegularExpression>

#include <algorithm>

namespace
{

// A cell never splits its line: a comma within it becomes the full-width one.
QStringList linesOf(const QList<QStringList> &rows)
{
    QStringList lines;
    lines.reserve(rows.size());
    for (const QStringList &row : rows) {
        QStringList cells = row;
        for (QString &cell : cells)
            cell.replace(QLatin1Char(','), QChar(0xFF0C));
        lines.append(cells.join(QLatin1Char(',')));
    }
    return lines;
}

bool stopped(const std::atomic<bool> *stop)
{
    // A null stop never ends a fetch.
    return stop && stop->load(std::memory_order_acquire);
}

bool askKind(const QString &kind, const std::function<SourceAnswer()> &living,
             const std::function<SourceAnswer(const QString &source)> &part, QList<SourceFailure> *failures)
{
    return AskKindSources(kind, living, part, failures);
}

} // namespace

bool AskKindSources(const QString &kind, const std::function<SourceAnswer()> &living,
                    const std::function<SourceAnswer(const QString &source)> &part,
                    QList<SourceFailure> *failures)
{
    SourceChooser chooser = SourceChooser::ForKind(kind);
    return AskSources(
        chooser,
        [&](const QString &source) { return source == QLatin1String("eastmoney") ? living() : part(source); },
        failures);
}

bool TradeLivingRequest(int kind, const QString &query, QString *request, QHash<QString, QString> *values)
{
    static const char *const kReports[] = {"billboard", "insider", "blocktrade"};
    // kind indexes kReports from 1: kind 2 gives "eastmoney.insider".
    if (kind < 1 || kind > 3)
        return false;
    const QString report = QStringLiteral("eastmoney.") + QLatin1String(kReports[kind - 1]);
    static const QRegularExpression dates(
        QStringLiteral("^start:(\\d{4}-\\d{2}-\\d{2});end:(\\d{4}-\\d{2}-\\d{2})$"));
    static const QRegularExpression code(QStringLiteral("^symbol:(\\d{6})$"));
    // Both patterns are anchored, so the whole query must match. For kind 1, "symbol:600000" gives
    // "eastmoney.billboard_stock" with code 600000, while a five-digit code or any extra text
    // matches neither and gives false.
    if (const QRegularExpressionMatch m = dates.match(query); m.hasMatch()) {
        *request = report;
        *values = {{QStringLiteral("date_from"), m.captured(1)}, {QStringLiteral("date_to"), m.captured(2)}};
        return true;
    }
    if (const QRegularExpressionMatch m = code.match(query); m.hasMatch()) {
        *request = report + QStringLiteral("_stock");
        *values = {{QStringLiteral("code"), m.captured(1)}};
        return true;
    }
    return false;
}

SourceAnswer FetchLivingLines(const QString &request, QHash<QString, QString> values, const LinesBatch &batch,
                              const std::atomic<bool> *stop, int maxPages)
{
    return FetchLivingRows(
        request, std::move(values), [&batch](const QList<QStringList> &rows) { batch(linesOf(rows)); }, stop,
        maxPages);
}

SourceAnswer FetchLivingRows(const QString &request, QHash<QString, QString> values, const RowsBatch &batch,
                             const std::atomic<bool> *stop, int maxPages)
{
    int pages = 1;
    // pages starts at 1 and only grows from replies. A reply that says 3 pages lets the loop reach
    // page 3 unless maxPages is lower, and a later smaller count never shrinks it.
    for (int page = 1; page <= pages && page <= maxPages; ++page) {
        // Stopping between pages counts as answered, and the lines already handed on stay.
        if (stopped(stop))
            return {true, QString()};
        // Each page number overwrites the previous one in the same values.
        values.insert(QStringLiteral("page"), QString::number(page));
        const LivingReply reply = FetchLiving(request, values);
        if (reply.status == LivingStatus::Failed)
            return {page > 1, reply.why};
        if (reply.status == LivingStatus::NoRows)
            break;
        pages = std::max(pages, reply.pages);
        batch(reply.rows);
    }
    return {true, QString()};
}

SourceAnswer FetchPartRows(const QString &address,
                           const std::function<QList<QStringList>(const QString &body)> &read,
                           const RowsBatch &batch)
{
    // An empty address fails as "无法查询" without any fetch.
    if (address.isEmpty())
        return {false, QStringLiteral("无法查询")};
    const QString body = HttpGetText(address);
    // LastFetchFailure is read straight after the fetch; a non-empty text counts as failure and is
    // passed on as why.
    if (const QString failure = LastFetchFailure(); !failure.isEmpty())
        return {false, failure};
    if (body.trimmed().isEmpty())
        return {false, QStringLiteral("空回复")};
    const QList<QStringList> rows = read(body);
    // Unlike FetchPartLines, an empty read counts as unrecognised, since rows carry no separate
    // answered flag.
    if (rows.isEmpty())
        return {false, QStringLiteral("回复无法识别")};
    batch(rows);
    return {true, QString()};
}

SourceAnswer FetchPartLines(const QString &address,
                            const std::function<QStringList(const QString &body, bool *answered)> &read,
                            const LinesBatch &batch)
{
    if (address.isEmpty())
        return {false, QStringLiteral("无法查询")};
    const QString body = HttpGetText(address);
    if (const QString failure = LastFetchFailure(); !failure.isEmpty())
        return {false, failure};
    if (body.trimmed().isEmpty())
        return {false, QStringLiteral("空回复")};
    bool answered = false;
    const QStringList lines = read(body, &answered);
    // The reader decides whether the body was an answer; an answered body with no lines succeeds
    // without calling batch.
    if (!answered)
        return {false, QStringLiteral("回复无法识别")};
    if (!lines.isEmpty())
        batch(lines);
    return {true, QString()};
}

bool FetchTradeLines(int kind, const QString &query, const LinesBatch &batch, const std::atomic<bool> *stop,
                     QList<SourceFailure> *failures)
{
    return askKind(
        QStringLiteral("MarketData"),
        [&] {
            QString request;
            QHash<QString, QString> values;
            // A query that TradeLivingRequest cannot read makes the living source fail with
            // "无法查询".
            if (!TradeLivingRequest(kind, query, &request, &values))
                return SourceAnswer{false, QStringLiteral("无法查询")};
            return FetchLivingLines(request, values, batch, stop);
        },
        [&](const QString &) {
            return FetchPartLines(
                TradeListAddress(kind, query),
                [kind](const QString &body, bool *answered) { return ReadTradeList(kind, body, answered); },
                batch);
        },
        failures);
}

bool FetchStockMarginLines(const QString &code, const LinesBatch &batch, const std::atomic<bool> *stop,
                           QList<SourceFailure> *failures)
{
    return askKind(
        QStringLiteral("Margin"),
        [&] {
            return FetchLivingLines(QStringLiteral("eastmoney.margin_stock"), {{"code", code}}, batch, stop);
        },
        [&](const QString &) {
            // A page is an answer; one without rows is a stock without margin trading.
            return FetchPartLines(
                StockMarginAddress(code),
                [](const QString &body, bool *answered) {
                    *answered = true;
                    return ReadStockMargin(body);
                },
                batch);
        },
        failures);
}

QHash<QString, QString> LastDaysRange(int days)
{
    const QDate today = QDate::currentDate();
    // days * 7 / 5 turns trading days into calendar days, rounding down: 10 days go back 14, and 3
    // days go back 4.
    return {{QStringLiteral("date_from"), today.addDays(-(days * 7 / 5)).toString(Qt::ISODate)},
            {QStringLiteral("date_to"), today.toString(Qt::ISODate)}};
}

QString SeatLivingRequest(const QString &group, int side, int days, const QString &code,
                          QHash<QString, QString> *values)
{
    *values = LastDaysRange(days);
    // Any side other than 1 gives "_sell".
    QString request = group + (side == 1 ? QStringLiteral("_buy") : QStringLiteral("_sell"));
    if (!code.isEmpty()) {
        // A code adds "_stock", e.g. "eastmoney.hotmoney_buy_stock", and the code goes among the
        // values.
        request += QStringLiteral("_stock");
        values->insert(QStringLiteral("code"), code);
    }
    return request;
}

bool FetchInstitutionSeatLines(int side, int days, const LinesBatch &batch, const std::atomic<bool> *stop,
                               QList<SourceFailure> *failures, const QString &code)
{
    const QString group = QStringLiteral("jgzz");
    return askKind(
        QStringLiteral("Seats"),
        [&] {
            QHash<QString, QString> values;
            const QString request =
                SeatLivingRequest(QStringLiteral("eastmoney.institutions"), side, days, code, &values);
            // The label comes from the Part's group name "jgzz", so the lines of both sources end
            // with the same last field.
            const QString label = SeatGroupLabel(group);
            return FetchLivingLines(
                request, values,
                [&](const QStringList &lines) {
                    QStringList labelled;
                    for (const QString &line : lines)
                        labelled.append(QString(line + QLatin1Char(',') + label));
                    batch(labelled);
                },
                stop);
        },
        [&](const QString &) {
            return FetchPartLines(
                SeatListAddress(group, side == 1 ? QStringLiteral("buy") : QStringLiteral("sell"), days),
                [&group](const QString &body, bool *answered) { return ReadSeatList(group, body, answered); },
                batch);
        },
        failures);
}
