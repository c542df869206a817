#include "ddx_threads.h"

#include "config.h"
#include "ddx_intraday_reader.h"
#include "ddx_post.h"
#include "ddx_rank_reader.h"
#include "http_fetch.h"

#include <QUrl>

namespace
{

// A code from a ranking row is outside text: it goes into addresses percent-encoded.
QString encoded(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString refererLine(const QString &path)
{
    return QStringLiteral("Referer:") + ServiceUrl(Service::DdxData, path);
}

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

} // namespace

QString DdxSinaQuoteAddress(const QString &marketCode)
{
    return ServiceUrl(Service::SinaQuotes, QStringLiteral("/?_=1354113383691&list=") + encoded(marketCode.toLower()));
}

QString DdxIntradayAddress(int file, const QString &marketCode)
{
    return ServiceUrl(Service::DdxData,
                      QStringLiteral("/script/DDE_fsdata.asp?num=%1&code=%2").arg(file).arg(encoded(marketCode)));
}

QString DdxHistoryAddress(const QString &marketCode)
{
    return ServiceUrl(Service::DdxData, QStringLiteral("/script/getStockDatas.asp?code=") + encoded(marketCode));
}

TDDXListThread::TDDXListThread(QObject *panel, int tabIndex, qint32 request)
    : TabIndex(tabIndex), m_panel(panel), m_request(request)
{
}

void TDDXListThread::Execute()
{
    const QString page = HttpGetText(ServiceUrl(Service::DdxData, QStringLiteral("/")));
    if (page.isEmpty() || Terminated())
        return;
    postRows(m_panel, ReadDdxHomePage(page, TabIndex), m_request);
}

TDDXSectionThread::TDDXSectionThread(QObject *panel, const QString &member, const QString &url, qint32 request)
    : FUrl(url), FType(member), m_panel(panel), m_request(request)
{
}

void TDDXSectionThread::Execute()
{
    const QString body = HttpGetText(FUrl);
    if (body.isEmpty())
        return;
    const auto rows = ReadDdxSectorReply(body, FType);
    if (rows)
        postRows(m_panel, *rows, m_request);
}

TDDXDataThread::TDDXDataThread(QObject *panel, const QString &marketCode, qint32 request)
    : TThreadBase2(marketCode), m_panel(panel), m_request(request)
{
}

void TDDXDataThread::Execute()
{
    const std::optional<double> close = ReadSinaPreviousClose(HttpGetText(DdxSinaQuoteAddress(FText)));
    if (!close)
        return;
    const QString referer = refererLine(QStringLiteral("/flash/amline.swf"));
    const QString prices = HttpGetText(DdxIntradayAddress(1, FText), referer);
    if (prices.isEmpty())
        return;
    for (const DdxIntradayPoint &p : ReadDdxPriceFile(prices, *close))
        postPoint(m_panel, WM_DDX_SECTION, p, m_request);

    const QString orders = HttpGetText(DdxIntradayAddress(2, FText), referer);
    if (orders.isEmpty())
        return;
    const auto points = ReadDdxOrderFile(orders);
    if (!points)
        return;
    for (const DdxIntradayPoint &p : *points)
        postPoint(m_panel, WM_DDX_STOCK, p, m_request);
    PostToPanel(m_panel, WM_DDX_STOCK, 5, std::make_unique<TDDXRequestMark>(m_request));
}

TDDXStockDataThread::TDDXStockDataThread(const QString &marketCode, DaySink onDay)
    : TThreadBase2(marketCode), m_onDay(std::move(onDay))
{
}

void TDDXStockDataThread::Execute()
{
    const QString script =
        HttpGetText(DdxHistoryAddress(FText), refererLine(QStringLiteral("/stockData/") + encoded(FText)));
    if (script.isEmpty())
        return;
    for (const DdxHistoryDay &day : ReadDdxHistory(script)) {
        if (Terminated())
            return;
        FDate = day.date;
        FPrice = day.price;
        FDDX = day.ddx;
        FDDY = day.ddy;
        FDDZ = day.ddz;
        FLable = day.label;
        bool more = true;
        Synchronize([this, &more] { more = m_onDay && m_onDay(*this); });
        if (!more)
            return;
    }
}
