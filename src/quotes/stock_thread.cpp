#include "stock_thread.h"

#include "config.h"
#include "fetch_health.h"
#include "futures_feed.h"
#include "http_fetch.h"
#include "messages.h"
#include "quote_lines.h"
#include "records.h"
#include "watch_codes.h"

TStockThread::TStockThread(QObject *receiver, WatchCodeList *codes, int periodMs)
    : m_receiver(receiver), m_codes(codes ? *codes : WatchCodes()), m_periodMs(periodMs),
      m_sources(TarselConfig::current().quoteSources)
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
    // Each step stands on its own: whatever the futures reply holds, the stocks are still asked for.
    FuturesStep();
    if (Terminated())
        return;
    QuotesStep();
}

void TStockThread::FuturesStep()
{
    const QString body = HttpGetText(ServiceUrl(Service::SinaQuotes, FuturesRequestPath()));
    Post(ParseFuturesBody(body, m_codes.Snapshot()));
}

void TStockThread::QuotesStep()
{
    // One request for every watched stock; with none the request still goes out, to one source.
    const QStringList codes = m_codes.Snapshot();
    const bool anyStocks = !WatchedStockCodes(codes).isEmpty();
    for (QuoteSource source : m_sources.CycleOrder()) {
        const QString body = HttpGetText(QuoteSourceAddress(source, codes));
        const QuoteStep step = ParseQuoteSource(source, body, codes);
        if (!step.rows.isEmpty()) {
            m_sources.Answered(source);
            FetchHealth::instance().SetWatchQuoteSource(source);
        }
        // No usable reply (empty, nothing read, every code missing): the next source, this cycle.
        if (!step.rows.isEmpty() || !anyStocks || Terminated()) {
            Post(step);
            return;
        }
    }
    // Every source failed: the rows keep their last values.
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
