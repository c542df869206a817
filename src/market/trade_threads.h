#pragma once

#include "thread_base.h"

#include <QPointer>

// The market-data workers: one-shot, started by the market-data panel for one query and tagged
// with that query's number, which every row they post (WM_DATA_RESULT) carries. The panel is held
// by a guarded pointer: a panel that is gone gets nothing.

// NetEase lists: FCode the query, FIndex 1 dragon-tiger (posts kind 9), 2 insider trades (11),
// 3 block trades (10).
class TTradeThread : public TThreadBase3
{
    Q_OBJECT
public:
    TTradeThread(QObject *panel, qint32 request, const QString &query, int index);

protected:
    void Execute() override;

private:
    QPointer<QObject> m_panel;
    const qint32 m_request;
};

// The seats of institutions, then of hot-money branches: FBuy 1 buy side, 2 sell side (the kind
// posted), FIndex the number of days.
class TTradeSearchThread : public TThreadBase4
{
    Q_OBJECT
public:
    TTradeSearchThread(QObject *panel, qint32 request, int buy, int index);

protected:
    void Execute() override;

private:
    QPointer<QObject> m_panel;
    const qint32 m_request;
};

// hexun's rankings: FBuy -1 the stock ranking, else the branch ranking's order; FIndex the kind
// 3 to 8 (posted as is).
class TTradeStockThread : public TThreadBase4
{
    Q_OBJECT
public:
    TTradeStockThread(QObject *panel, qint32 request, int buy, int index);

protected:
    void Execute() override;

private:
    QPointer<QObject> m_panel;
    const qint32 m_request;
};

// The market-wide margin trading of one day at FText (posts kind 12).
class TFinanceThread : public TThreadBase2
{
    Q_OBJECT
public:
    TFinanceThread(QObject *panel, qint32 request, const QString &address);

protected:
    void Execute() override;

private:
    QPointer<QObject> m_panel;
    const qint32 m_request;
};

// One stock's margin history: FCode the code, FIndex the kind to post (13 or 14).
class TFinance2Thread : public TThreadBase3
{
    Q_OBJECT
public:
    TFinance2Thread(QObject *panel, qint32 request, const QString &code, int index);

protected:
    void Execute() override;

private:
    QPointer<QObject> m_panel;
    const qint32 m_request;
};

// One brokerage branch's dragon-tiger history: FText the branch name as typed (posts kind 14).
class TDepartmentThread : public TThreadBase2
{
    Q_OBJECT
public:
    TDepartmentThread(QObject *panel, qint32 request, const QString &branch);

protected:
    void Execute() override;

private:
    QPointer<QObject> m_panel;
    const qint32 m_request;
};
