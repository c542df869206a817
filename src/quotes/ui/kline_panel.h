#pragma once

#include "kline_series.h"
#include "kline_thread.h"

#include <QHash>
#include <QSet>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class TKlineChart;
class TSourceFailureLine;
class TsEditEx;

// The K线 tab: one stock's (or index's) candlesticks in the period and adjustment chosen, from the
// Kline sources through a worker. What was fetched is kept for the tab's life, so switching back
// to a period or adjustment already seen fetches nothing; an index has no adjustment to switch.
class TKlinePanel : public QWidget
{
    Q_OBJECT
public:
    explicit TKlinePanel(QWidget *parent = nullptr);

    // Shows the code (six digits, "SH600519", or a quote code); a code that is none says so.
    void OpenCode(const QString &code);

    TKlineChart *Chart() const { return m_chart; }
    QComboBox *PeriodBox() const { return m_period; }
    QComboBox *AdjustBox() const { return m_adjust; }
    TsEditEx *CodeBox() const { return m_code; }
    TSourceFailureLine *FailureLine() const { return m_failure; }
    KlineQuery Query() const;
    int FetchesStarted() const { return m_fetches; } // tests

private:
    void okClick();
    void showQuery(const KlineQuery &query);
    void fetched(const KlineFetchResult &result);
    static QString keyOf(const KlineQuery &query);

    TsEditEx *m_code = nullptr;
    QPushButton *m_ok = nullptr;
    QLabel *m_title = nullptr;
    QComboBox *m_period = nullptr;
    QComboBox *m_adjust = nullptr;
    TSourceFailureLine *m_failure = nullptr;
    TKlineChart *m_chart = nullptr;
    QString m_symbol;
    QHash<QString, KlineSeries> m_cache;
    QSet<QString> m_pending;
    int m_fetches = 0;
};

// Registers the panel for the main tab "K线" and makes it the target of every panel's "K线"
// command (OpenStockKline). Call once before the main window is built.
void RegisterKlinePanel();
