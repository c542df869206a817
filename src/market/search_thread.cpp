/*
 * Runs the seven search steps in order on a worker. Each step asks one SearchSources callback and
 * hands a hint or an HTML block to the sink on the user-interface thread. handOver queues the sink
 * call and blocks until the user-interface thread has run it or the thread is terminated, so
 * blocks reach the page in step order. The shared m_state holds the stopped flag, mutex, condition
 * variable and last handled ticket. It links the worker's wait, the queued calls and Terminate(),
 * which sets the flag so queued calls skip the sink and wakes the waiting worker.
 */
#include "search_thread.h"

#include "search_html.h"
#include "stock_code.h"
#include "ui_thread_call.h"

#include <QCoreApplication>

namespace
{

// Title-row classes of the dragon-tiger, insider, block-trade and margin tables.
constexpr int kTradeTitleClass = 7;
constexpr int kInsiderTitleClass = 8;
constexpr int kBlockTitleClass = 9;
constexpr int kMarginTitleClass = 11;

template <class F, class... Args> auto call(const F &f, Args &&...args)
{
    using R = decltype(f(std::forward<Args>(args)...));
    // An empty callback gives a default result: no card for the card sources, and for the list
    // sources a SourceLines with no lines and no failure, which reads as an answer with nothing in
    // it.
    return f ? f(std::forward<Args>(args)...) : R();
}

} // namespace

TSearchThread::TSearchThread(const QString &code, int search, SearchSources sources, SearchPageSink sink)
    : TThreadBase2(code), m_search(search), m_sources(std::move(sources)), m_sink(std::move(sink))
{
}

void TSearchThread::Terminate()
{
    TThreadBase2::Terminate();
    // Calls already queued read this flag and skip the sink, though they still record their
    // ticket.
    m_state->stopped.store(true, std::memory_order_release);
    // Wakes a wait for the user-interface thread; the lock orders it after the waiter's check.
    std::lock_guard lock(m_state->mutex);
    m_state->done.notify_all();
}

void TSearchThread::Execute()
{
    const QStringList &categories = SearchStepCategories();
    // Step numbers run from 1 to 7, each matching the category at step - 1.
    for (int step = 0; step < categories.size(); ++step) {
        if (Terminated())
            return;
        FHint = SearchHintText(categories.at(step));
        ShowHint();
        if (Terminated())
            return;
        runStep(step + 1);
    }
    FHint = SearchDoneText();
    ShowHint();
}

void TSearchThread::runStep(int step)
{
    switch (step) {
    case 1:
        stockCards();
        break;
    case 2:
        rumours();
        break;
    case 3:
        tradeList(1, kTradeTitleClass);
        break;
    case 4:
        tradeList(2, kInsiderTitleClass);
        break;
    case 5:
        tradeList(3, kBlockTitleClass);
        break;
    case 6:
        stockMargin();
        break;
    case 7:
        seats();
        break;
    default:
        break;
    }
}

void TSearchThread::ShowHint()
{
    handOver(SearchPageStep::ShowHint, FHint);
}

void TSearchThread::AppendHtml()
{
    handOver(SearchPageStep::AppendHtml, FHtml);
}

void TSearchThread::handOver(SearchPageStep::Kind kind, const QString &text)
{
    if (Terminated() || !m_sink)
        return;
    // Tickets only grow, so a wait for this ticket ends once this call or any later one has run.
    const quint64 ticket = ++m_handedOver;
    auto run = [sink = m_sink, state = m_state, ticket, step = SearchPageStep{kind, m_search, text}] {
        // The ticket is recorded even when the sink is skipped, so a waiting worker is always
        // released.
        if (!state->stopped.load(std::memory_order_acquire))
            sink(step);
        std::lock_guard lock(state->mutex);
        state->handled = ticket;
        state->done.notify_all();
    };
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) {
        // With no application object there is no user-interface thread to post to, so the call
        // runs here at once.
        run();
        return;
    }
    RunOnUiThread(std::move(run));
    std::unique_lock lock(m_state->mutex);
    // Terminated() in the predicate lets Terminate's notify end the wait before the queued call
    // has run.
    m_state->done.wait(lock, [&] { return m_state->handled >= ticket || Terminated(); });
}

void TSearchThread::stockCards()
{
    const QString marketCode = MarketCode(FText);
    FHtml = call(m_sources.ddxCard, marketCode).value_or(QString());
    if (FHtml.isEmpty())
        return; // no DDX card: the pool card is not asked for either
    AppendHtml();
    FHtml = call(m_sources.poolCard, marketCode).value_or(QString());
    if (!FHtml.isEmpty())
        AppendHtml();
}

void TSearchThread::appendFailure(int step, const QString &reason)
{
    // An out-of-range step gives an empty category through value().
    FHtml = SearchFailureBlock(SearchStepCategories().value(step - 1), reason);
    AppendHtml();
}

void TSearchThread::rumours()
{
    const SourceReply reply = call(m_sources.rumours, FText);
    if (reply.failed())
        return appendFailure(2, reply.failure);
    const std::optional<QString> block = SearchRumourBlock(reply.value);
    if (!block)
        return appendFailure(2, reply.value.trimmed().isEmpty() ? QStringLiteral("空回复")
                                                                : QStringLiteral("回复无法识别"));
    FHtml = *block;
    AppendHtml();
}

void TSearchThread::tradeList(int kind, int titleClass)
{
    const SourceLines got = call(m_sources.tradeList, kind, QStringLiteral("symbol:") + FText);
    if (got.failed())
        return appendFailure(kind + 2, got.failure); // kinds 1 to 3 are steps 3 to 5
    // The title row is asked for only when there are lines, matching SearchListBlock, which drops
    // it anyway for an empty list.
    const QString title = got.value.isEmpty() ? QString() : call(m_sources.titleRow, titleClass);
    FHtml = SearchListBlock(got.value, title, kMaxListRows);
    AppendHtml();
}

void TSearchThread::stockMargin()
{
    const SourceLines got = call(m_sources.stockMargin, FText);
    if (got.failed())
        return appendFailure(6, got.failure);
    const QString title = got.value.isEmpty() ? QString() : call(m_sources.titleRow, kMarginTitleClass);
    FHtml = SearchListBlock(got.value, title, kMaxListRows);
    AppendHtml();
}

void TSearchThread::seats()
{
    static const char *const kGroups[][2] = {
        {"jgzz", "buy"}, {"jgzz", "sell"}, {"gsdzz", "buy"}, {"gsdzz", "sell"}};
    QStringList lines;
    QString failure;
    for (const auto &g : kGroups) {
        if (Terminated())
            return;
        const SourceLines got = call(m_sources.seatList, QString::fromLatin1(g[0]), QString::fromLatin1(g[1]),
                                     int(kSeatDays), FText);
        // Only the first failure of the four lists is kept for the message.
        if (got.failed() && failure.isEmpty())
            failure = got.failure;
        // A failed list has an empty value, so it adds nothing here.
        lines += SeatLinesHolding(got.value, FText);
    }
    // The lists that came are shown; a failed one is said, so that a short table is not taken
    // for all there is.
    if (!lines.isEmpty() || failure.isEmpty()) {
        FHtml = SearchSeatBlock(lines);
        AppendHtml();
    }
    if (!failure.isEmpty())
        appendFailure(7, failure);
}
