#pragma once

#include "search_sources.h"
#include "thread_base.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

// One change of the result page that the search thread hands to the user-interface thread.
struct SearchPageStep {
    enum Kind { ShowHint, AppendHtml };
    Kind kind = ShowHint;
    int search = 0; // the number of the search it belongs to
    QString text;
};

// Runs a page step; called on the user-interface thread only.
using SearchPageSink = std::function<void(const SearchPageStep &)>;

// Gathers what is known about one stock code (FText) in seven steps: before each step a progress
// line, after it one block of HTML (or, when a source of steps 2 to 7 failed, a block that says so),
// and at the end "查询完成.". Each page step runs on the
// user-interface thread while the thread waits; a stop request ends that wait at once, and a
// stopped search hands nothing more over. One-shot: it deletes itself when done.
class TSearchThread : public TThreadBase2
{
    Q_OBJECT
public:
    TSearchThread(const QString &code, int search, SearchSources sources, SearchPageSink sink);

    void Terminate() override;

    static constexpr int kMaxListRows = 5;
    static constexpr int kSeatDays = 30;

protected:
    void Execute() override;

private:
    void ShowHint();
    void AppendHtml();
    void handOver(SearchPageStep::Kind kind, const QString &text);
    void runStep(int step);
    void stockCards();
    void rumours();
    void tradeList(int kind, int titleClass);
    void stockMargin();
    void seats();
    void appendFailure(int step, const QString &reason);

    QString FHint;
    QString FHtml;

    const int m_search;
    const SearchSources m_sources;
    const SearchPageSink m_sink;

    // The user-interface thread marks each hand-over done here.
    struct HandOverState {
        std::mutex mutex;
        std::condition_variable done;
        quint64 handled = 0;
        std::atomic<bool> stopped{false}; // steps still queued then are not run
    };
    const std::shared_ptr<HandOverState> m_state = std::make_shared<HandOverState>();
    quint64 m_handedOver = 0;
};
