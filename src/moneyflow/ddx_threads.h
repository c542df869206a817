#pragma once

#include "ddx_history_reader.h"
#include "source_chooser.h"
#include "thread_base.h"

#include <QPointer>

#include <functional>

// The DDX workers: one-shot, each started by the DDX panel for one request and tagged with that
// request's number, which every record they deliver carries. The panel is held by a guarded
// pointer: a panel that is gone gets nothing.

// Stock ranking tab TabIndex from the DdxRank sources (the living quote list, the DDX site's home
// page): WM_DDX_RANK 2 with the value column's caption (living rows only), the rows, then the end
// marker; 3 with the failure line when no source answered.
class TDDXListThread : public TOneShotThread
{
    Q_OBJECT
public:
    TDDXListThread(QObject *panel, int tabIndex, qint32 request);
    const qint32 TabIndex;

protected:
    void Execute() override;

private:
    QPointer<QObject> m_panel;
    const qint32 m_request;
};

// A sector ranking from the DdxSector sources (the living board list, the 538538 service): as
// the stock ranking. sector: the ranking (1 to 9) for the living source; 0 asks only 538538.
class TDDXSectionThread : public TOneShotThread
{
    Q_OBJECT
public:
    TDDXSectionThread(QObject *panel, const QString &member, const QString &url, qint32 request,
                      int sector = 0);
    const QString FUrl;
    const QString FType;
    const int FSector;

protected:
    void Execute() override;

private:
    QPointer<QObject> m_panel;
    const qint32 m_request;
};

// One stock's intraday charts from the DdxIntraday sources: the living price and money flow by
// minute, or the previous close from Sina, then the DDX site's two intraday files. WM_DDX_STOCK 6
// names the lines ("|"-joined: price, the second price-chart line, the four order lines), then
// WM_DDX_SECTION points (price, main-force net inflow or DDX), WM_DDX_STOCK points (order sizes'
// net inflow or differences) and 5.
class TDDXDataThread : public TThreadBase2
{
    Q_OBJECT
public:
    TDDXDataThread(QObject *panel, const QString &marketCode, qint32 request);

protected:
    void Execute() override;

private:
    SourceAnswer ExecuteLiving();
    SourceAnswer ExecutePart();

    QPointer<QObject> m_panel;
    const qint32 m_request;
};

// One stock's 30-day history from the DdxHistory sources (the living daily money flow, the DDX
// site): each day, oldest first, handed to onDay on the user-interface thread while the worker
// waits. onDay returns false when no more days are wanted. FNames names the three bar sets.
class TDDXStockDataThread : public TThreadBase2
{
    Q_OBJECT
public:
    using DaySink = std::function<bool(const TDDXStockDataThread &)>;
    TDDXStockDataThread(const QString &marketCode, DaySink onDay);

    // The day being handed over.
    QString FDate;
    double FPrice = 0;
    double FDDX = 0;
    double FDDY = 0;
    double FDDZ = 0;
    QString FLable;
    QString FNames; // "|"-joined: the bars of ddx, ddy, ddz

protected:
    void Execute() override;

private:
    DaySink m_onDay;
};

// The request addresses, for the panel and the tests.
QString DdxSinaQuoteAddress(const QString &marketCode);
QString DdxIntradayAddress(int file, const QString &marketCode);
QString DdxHistoryAddress(const QString &marketCode);
