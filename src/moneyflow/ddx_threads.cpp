/*
 * Runs the DDX panel's background fetches: stock and sector rankings, one stock's intraday charts,
 * and one stock's 30-day history. Each worker builds a SourceChooser for its kind and tries
 * sources through AskSources, with a callback that branches on the source name. For "eastmoney" it
 * uses the living quote service, and otherwise the DDX site or the 538538 service. Results reach
 * the panel through PostToPanel as messages tagged with the request number, with captions and end
 * markers on fixed wParam values. The history worker instead hands each day to a callback through
 * Synchronize.
 */
#include "ddx_threads.h"

#include "config.h"
#include "ddx_intraday_reader.h"
#include "ddx_post.h"
#include "ddx_rank_reader.h"
#include "flow_rankings.h"
#include "flow_stock.h"
#include "http_fetch.h"
#include "living_fetch.h"
#include "source_chooser.h"

#include <QUrl>

namespace
{

// A code from a ranking row is outside text: it goes into addresses percent-encoded.
QString encoded(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// The header line for the DDX site's scripts; the path is resolved against the DdxData service,
// like the requests themselves.
QString refererLine(const QString &path)
{
    return QStringLiteral("Referer:") + ServiceUrl(Service::DdxData, path);
}

// Each row goes out as its own message with wParam 0, in order. The end marker (wParam 1) always
// follows, also after an empty list, so the panel can close the request.
void postRows(const QPointer<QObject> &panel, const std::vector<DdxRankEntry> &rows, qint32 request)
{
    for (const DdxRankEntry &entry : rows) {
        auto row = std::make_unique<TDDXRankRow>();
        row->Name = entry.name;
        row->Price = entry.price;
        row->Change = entry.change;
        row->Value = entry.value;
        row->Code = entry.code;
        row->Request = request;
        PostToPanel(panel, WM_DDX_RANK, 0, std::move(row));
    }
    PostToPanel(panel, WM_DDX_RANK, 1, std::make_unique<TDDXRequestMark>(request));
}

void postPoint(const QPointer<QObject> &panel, int message, const DdxIntradayPoint &p, qint32 request)
{
    auto point = std::make_unique<TChartPoint>();
    point->Value = p.value;
    point->Text = p.text;
    point->Index = request;
    PostToPanel(panel, message, p.line, std::move(point));
}

// A ranking of the living quote list: its caption, its rows and the end marker.
SourceAnswer postLivingRanking(const QPointer<QObject> &panel, const QString &requestName, int tab,
                               bool stocks, qint32 request)
{
    // A tab with no service field fails this source with a message instead of fetching.
    const QString field = FlowRankField(tab);
    if (field.isEmpty())
        return {false, QStringLiteral("无此排名")};
    const LivingReply reply = FetchLiving(requestName, {{QStringLiteral("fid"), field}});
    if (reply.status == LivingStatus::Failed)
        return {false, reply.why};
    // The caption comes from the configured request's columns. Without that record an empty
    // ranking is posted: an empty caption followed only by the end marker.
    const LivingRequest *record = LivingSources::Current()->Request(requestName);
    const FlowRanking ranking = record ? FlowRankRows(*record, reply.rows, field, stocks) : FlowRanking();
    PostToPanel(panel, WM_DDX_RANK, 2, std::make_unique<TDDXRankText>(request, ranking.caption));
    postRows(panel, ranking.rows, request);
    return {true, QString()};
}

// A Part's ranking page: answered when it came (an empty page is not an answer).
SourceAnswer partPage(const QString &address, QString *body)
{
    *body = HttpGetText(address);
    // A recorded fetch failure takes precedence over the body; the empty-body check then catches a
    // fetch that returned nothing without failing.
    if (const QString failure = LastFetchFailure(); !failure.isEmpty())
        return {false, failure};
    if (body->isEmpty())
        return {false, QStringLiteral("空回复")};
    return {true, QString()};
}

void askRanking(const QString &kind, const QPointer<QObject> &panel, qint32 request,
                const std::function<SourceAnswer(const QString &source)> &ask)
{
    // When no source answered, the failures collected by AskSources go out joined as one line with
    // wParam 3.
    SourceChooser chooser = SourceChooser::ForKind(kind);
    QList<SourceFailure> failures;
    // Also with one source: the list would otherwise wait for an answer that never comes.
    if (!AskSources(chooser, ask, &failures))
        PostToPanel(panel, WM_DDX_RANK, 3,
                    std::make_unique<TDDXRankText>(request, SourceFailuresText(failures)));
}

} // namespace

QString DdxSinaQuoteAddress(const QString &marketCode)
{
    // The code is lower-cased before encoding, so SH600000 is sent as sh600000.
    return ServiceUrl(Service::SinaQuotes,
                      QStringLiteral("/?_=1354113383691&list=") + encoded(marketCode.toLower()));
}

QString DdxIntradayAddress(int file, const QString &marketCode)
{
    // file is 1 for the price file and 2 for the order file, as ExecutePart uses them.
    return ServiceUrl(
        Service::DdxData,
        QStringLiteral("/script/DDE_fsdata.asp?num=%1&code=%2").arg(file).arg(encoded(marketCode)));
}

QString DdxHistoryAddress(const QString &marketCode)
{
    return ServiceUrl(Service::DdxData,
                      QStringLiteral("/script/getStockDatas.asp?code=") + encoded(marketCode));
}

TDDXListThread::TDDXListThread(QObject *panel, int tabIndex, qint32 request)
    : TabIndex(tabIndex), m_panel(panel), m_request(request)
{
}

void TDDXListThread::Execute()
{
    askRanking(QStringLiteral("DdxRank"), m_panel, m_request, [this](const QString &source) {
        if (source == QLatin1String("eastmoney"))
            return postLivingRanking(m_panel, QStringLiteral("eastmoney.rank_stocks"), TabIndex, true,
                                     m_request);
        QString page;
        const SourceAnswer answer = partPage(ServiceUrl(Service::DdxData, QStringLiteral("/")), &page);
        // A terminated thread still reports the page as answered, so no other source is tried and
        // no rows or end marker are posted.
        if (answer.answered && !Terminated())
            postRows(m_panel, ReadDdxHomePage(page, TabIndex), m_request);
        return answer;
    });
}

TDDXSectionThread::TDDXSectionThread(QObject *panel, const QString &member, const QString &url,
                                     qint32 request, int sector)
    : FUrl(url), FType(member), FSector(sector), m_panel(panel), m_request(request)
{
}

void TDDXSectionThread::Execute()
{
    askRanking(QStringLiteral("DdxSector"), m_panel, m_request, [this](const QString &source) {
        if (source == QLatin1String("eastmoney")) {
            // The living board ranking indexes tabs from 0, so sector x reads tab x-1 of the field
            // table. Sector 0 fails this source, which leaves the 538538 service.
            if (FSector < 1)
                return SourceAnswer{false, QStringLiteral("无此排名")};
            return postLivingRanking(m_panel, QStringLiteral("eastmoney.rank_boards"), FSector - 1, false,
                                     m_request);
        }
        QString body;
        SourceAnswer answer = partPage(FUrl, &body);
        if (!answer.answered)
            return answer;
        // An unrecognized reply counts as no answer, so the chooser may move on; an empty array is
        // an answer that posts only the end marker.
        const auto rows = ReadDdxSectorReply(body, FType);
        if (!rows)
            return SourceAnswer{false, QStringLiteral("回复无法识别")};
        postRows(m_panel, *rows, m_request);
        return answer;
    });
}

TDDXDataThread::TDDXDataThread(QObject *panel, const QString &marketCode, qint32 request)
    : TThreadBase2(marketCode), m_panel(panel), m_request(request)
{
}

void TDDXDataThread::Execute()
{
    // No failures are collected. When every source fails, nothing is posted, because both branches
    // fail before their first post.
    SourceChooser chooser = SourceChooser::ForKind(QStringLiteral("DdxIntraday"));
    AskSources(
        chooser,
        [this](const QString &source) {
            return source == QLatin1String("eastmoney") ? ExecuteLiving() : ExecutePart();
        },
        nullptr);
}

SourceAnswer TDDXDataThread::ExecuteLiving()
{
    // Only the flow fetch can fail this source; the prices reply is used whatever its status.
    const LivingReply flow = FetchStockFlow(QStringLiteral("eastmoney.stock_flow_minute"), FText);
    if (flow.status == LivingStatus::Failed)
        return {false, flow.why};
    const LivingReply prices = FetchStockFlow(QStringLiteral("eastmoney.trends"), FText);
    // A terminated thread reports an answer, so no further source is tried, and posts nothing.
    if (Terminated())
        return {true, QString()};
    // The line names (wParam 6) go first so the panel can label the charts before points arrive;
    // the end marker (wParam 5) comes last.
    PostToPanel(m_panel, WM_DDX_STOCK, 6, std::make_unique<TDDXRankText>(m_request, FlowIntradayNames()));
    // Price and main-force lines alternate as the Part's file gives them; the price may be missing.
    for (const DdxIntradayPoint &p : FlowPricePoints(prices.rows))
        postPoint(m_panel, WM_DDX_SECTION, p, m_request);
    for (const DdxIntradayPoint &p : FlowMainPoints(flow.rows))
        postPoint(m_panel, WM_DDX_SECTION, p, m_request);
    for (const DdxIntradayPoint &p : FlowOrderPoints(flow.rows))
        postPoint(m_panel, WM_DDX_STOCK, p, m_request);
    PostToPanel(m_panel, WM_DDX_STOCK, 5, std::make_unique<TDDXRequestMark>(m_request));
    return {true, QString()};
}

SourceAnswer TDDXDataThread::ExecutePart()
{
    // Without the previous close no price can be derived, so the source fails before anything is
    // posted.
    const std::optional<double> close = ReadSinaPreviousClose(HttpGetText(DdxSinaQuoteAddress(FText)));
    if (!close)
        return {false, QStringLiteral("无昨收价")};
    const QString referer = refererLine(QStringLiteral("/flash/amline.swf"));
    const QString prices = HttpGetText(DdxIntradayAddress(1, FText), referer);
    if (prices.isEmpty())
        return {false, LastFetchFailure().isEmpty() ? QStringLiteral("空回复") : LastFetchFailure()};
    // From here on the source counts as answered. Once price points are out, a missing or
    // unreadable order file ends the request without the end marker.
    PostToPanel(m_panel, WM_DDX_STOCK, 6, std::make_unique<TDDXRankText>(m_request, DdxIntradayNames()));
    for (const DdxIntradayPoint &p : ReadDdxPriceFile(prices, *close))
        postPoint(m_panel, WM_DDX_SECTION, p, m_request);

    const QString orders = HttpGetText(DdxIntradayAddress(2, FText), referer);
    if (orders.isEmpty())
        return {true, QString()};
    const auto points = ReadDdxOrderFile(orders);
    if (!points)
        return {true, QString()};
    for (const DdxIntradayPoint &p : *points)
        postPoint(m_panel, WM_DDX_STOCK, p, m_request);
    PostToPanel(m_panel, WM_DDX_STOCK, 5, std::make_unique<TDDXRequestMark>(m_request));
    return {true, QString()};
}

TDDXStockDataThread::TDDXStockDataThread(const QString &marketCode, DaySink onDay)
    : TThreadBase2(marketCode), m_onDay(std::move(onDay))
{
}

void TDDXStockDataThread::Execute()
{
    SourceChooser chooser = SourceChooser::ForKind(QStringLiteral("DdxHistory"));
    // days and FNames are filled by whichever source answers; when none answers, days stays empty
    // and no day is handed over.
    std::vector<DdxHistoryDay> days;
    AskSources(
        chooser,
        [&](const QString &source) -> SourceAnswer {
            if (source == QLatin1String("eastmoney")) {
                const LivingReply reply = FetchStockFlow(QStringLiteral("eastmoney.stock_flow_day"), FText);
                if (reply.status == LivingStatus::Failed)
                    return {false, reply.why};
                FNames = FlowHistoryNames();
                // The living source asks FlowHistoryDays for 30 days of its daily rows.
                days = FlowHistoryDays(reply.rows, 30);
                return {true, QString()};
            }
            const QString script = HttpGetText(DdxHistoryAddress(FText),
                                               refererLine(QStringLiteral("/stockData/") + encoded(FText)));
            if (script.isEmpty())
                return {false, LastFetchFailure().isEmpty() ? QStringLiteral("空回复") : LastFetchFailure()};
            FNames = DdxHistoryNames();
            days = ReadDdxHistory(script);
            return {true, QString()};
        },
        nullptr);
    // Each day is copied into the public fields before Synchronize, so the callback reads it
    // through the thread object. more is captured by reference, which relies on the worker waiting
    // until the callback returns.
    for (const DdxHistoryDay &day : days) {
        if (Terminated())
            return;
        FDate = day.date;
        FPrice = day.price;
        FDDX = day.ddx;
        FDDY = day.ddy;
        FDDZ = day.ddz;
        FLable = day.label;
        bool more = true;
        // A missing callback counts as no more days wanted.
        Synchronize([this, &more] { more = m_onDay && m_onDay(*this); });
        if (!more)
            return;
    }
}
