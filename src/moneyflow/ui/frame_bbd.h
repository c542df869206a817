#pragma once

#include "bbd_charts.h"
#include "bbd_history.h"
#include "bbd_intraday.h"
#include "bbd_readout.h"

#include <QWidget>

#include <atomic>
#include <memory>

class QCheckBox;
class QTimer;
class TBbdChartView;
class TLegendChecks;
class TBBDThread;
class TMessageEvent;
class TSHThread;

// The "TarselK" tab: the Shanghai A-share market's large-order money flow (BBD) against the
// index, minute by minute with the analyst's turning points on it (upper chart), and up to 110
// days of history (lower chart). Everything drawn arrives by message from its workers; points
// are gathered and drawn once per pass of the event loop, not once per message.
class TFrameBBD : public QWidget
{
    Q_OBJECT
public:
    explicit TFrameBBD(QWidget *parent = nullptr);
    ~TFrameBBD() override; // stops its workers if shutdown has not

    // Prepares the intraday chart, starts the index and BBD workers (registered for shutdown) and
    // the analyst scan.
    void Init();
    void PrepareIntradayChart();

    // How many points the BBD line holds; the BBD worker reads it from its own thread.
    std::shared_ptr<const std::atomic<int>> BbdLinePoints() const { return m_bbdLinePoints; }

    const TBbdIntraday &Intraday() const { return m_day; }
    const TBbdHistory &History() const { return m_history; }
    const TBbdReadout &Readout() const { return m_readout; }

    // Draws what has arrived now instead of on the next pass of the event loop.
    void Flush();

    // Pointer handlers, in view coordinates of each chart.
    void Chart1MouseMove(QPoint at);
    void Chart1MouseLeave();
    void Chart2MouseMove(QPoint at);
    void Chart2MouseLeave();

    BbdIntradayChart Chart1;
    BbdHistoryChart Chart2;
    TBbdChartView *Chart1View = nullptr;
    TBbdChartView *Chart2View = nullptr;
    TLegendChecks *Legend2 = nullptr; // the history chart's check boxes

protected:
    bool event(QEvent *e) override;

private:
    void WMBbdIndex(TMessageEvent &m);
    void WMBbdData(TMessageEvent &m);
    void WMBbdHistory(TMessageEvent &m);
    void NameBbdLine(const QString &name);
    void NameHistoryLines(const QStringList &names);
    void ScheduleFlush();
    void PublishBbdCount();
    // Fits the history axes to the lines shown.
    void FitHistoryAxes();
    // Dates under as many days as fit side by side at the chart's width.
    void LabelHistoryDates();

    TBbdIntraday m_day;
    TBbdHistory m_history;
    TBbdReadout m_readout;
    const std::shared_ptr<std::atomic<int>> m_bbdLinePoints = std::make_shared<std::atomic<int>>(0);

    // What changed since the last drawing.
    bool m_indexDirty = false;
    bool m_bbdDirty = false;
    bool m_markersDirty = false;
    bool m_historyDirty = false;
    QTimer *m_flushTimer = nullptr;
    int m_dateStep = 0;                 // the spacing of the dates shown
    QList<QCheckBox *> m_historyChecks; // bars, three-, five-, ten-day, index

    TSHThread *m_shThread = nullptr;
    TBBDThread *m_bbdThread = nullptr;
};

// The one BBD panel; null until its tab has first been shown.
extern TFrameBBD *FrameBBD;
