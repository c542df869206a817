#pragma once

#include "kline_bar.h"
#include "thread_base.h"

#include <QList>
#include <QString>

#include <functional>

// What one k-line fetch brought.
struct KlineFetchResult {
    KlineQuery query;
    bool answered = false; // false: every source failed, failure says how
    QList<KlineBar> bars;  // answered with none: the period has no data
    QString failure;       // "数据源无响应: eastmoney (HTTP 403), tencent (超时)"
};

// Fetches one query from the Kline sources and hands the result to done on the window's thread.
class TKlineThread : public TOneShotThread
{
    Q_OBJECT
public:
    TKlineThread(const KlineQuery &query, std::function<void(const KlineFetchResult &)> done);

protected:
    void Execute() override;

private:
    const KlineQuery m_query;
    const std::function<void(const KlineFetchResult &)> m_done;
};
