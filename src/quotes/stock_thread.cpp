#include "stock_thread.h"

#include "config.h"
#include "futures_feed.h"
#include "http_fetch.h"
#include "messages.h"
#include "money_feed.h"
#include "records.h"
#include "watch_codes.h"

TStockThread::TStockThread(QObject *receiver, WatchCodeList *codes, int periodMs)
    : m_receiver(receiver), m_codes(codes ? *codes : WatchCodes()), m_periodMs(periodMs)
{
}

void TStockThread::Run()
{
    bRun = true;
    SetEvent();
}

void TStockThread::Stop()
{
    bRun = false;
    SetEvent();
}

void TStockThread::Cycle()
{
    if (!bRun)
        return;
    if (!FuturesStep() || Terminated())
        return;
    QuotesStep();
}

bool TStockThread::FuturesStep()
{
    const QString body = HttpGetText(ServiceUrl(Service::SinaQuotes, FuturesRequestPath()));
    const QuoteStep step = ParseFuturesBody(body, m_codes.Snapshot());
    Post(step);
    return !step.failed;
}

bool TStockThread::QuotesStep()
{
    // One request for every watched stock; with none the request still goes out.
    const QString codeText = MoneyFeedCodeText(m_codes.Snapshot());
    const QString body = HttpGetText(ServiceUrl(Service::NeteaseMoneyFeed, MoneyFeedRequestPath(codeText)));
    const QuoteStep step = ParseMoneyFeed(body, codeText);
    Post(step);
    return !step.failed;
}

void TStockThread::Post(const QuoteStep &step)
{
    for (const QuoteRow &row : step.rows) {
        auto quote = std::make_unique<TStockQuote>();
        quote->Code = row.code;
        quote->Name = row.name;
        quote->Price = row.price;
        quote->Percent = row.percent;
        PostMessage(m_receiver, WM_STOCK_QUOTES, 0, std::move(quote));
    }
}
