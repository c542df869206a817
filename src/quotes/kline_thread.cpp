/*
 * Runs one k-line fetch on a worker and posts its result, with the source failures turned into
 * text when no source answered, to done on the UI thread; a terminated thread posts nothing.
 */
#include "kline_thread.h"

#include "kline_source.h"
#include "ui_thread_call.h"

TKlineThread::TKlineThread(const KlineQuery &query, std::function<void(const KlineFetchResult &)> done)
    : m_query(query), m_done(std::move(done))
{
}

void TKlineThread::Execute()
{
    KlineFetchResult result;
    result.query = m_query;
    QList<SourceFailure> failures;
    result.answered = FetchKlineBars(m_query, &result.bars, &failures);
    if (!result.answered)
        result.failure = SourceFailuresText(failures);
    if (Terminated() || !m_done)
        return;
    RunOnUiThread([done = m_done, result = std::move(result)] { done(result); });
}
