#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>

#include <memory>

// Numbered messages from workers to panels; each number is handled by exactly one class.
enum TarselMessage : int {
    WM_NEWS_FEED = QEvent::User + 101,        // TFrameNews: 0 stored feed item (sent), 1 live-site item
    WM_STOCK_QUOTES = QEvent::User + 102,     // TFrameStock: TStockQuote
    WM_BBD_INDEX = QEvent::User + 103,        // TFrameBBD: 0 point, 1 cycle complete, 2 new day
    WM_BBD_DATA = QEvent::User + 104,         // TFrameBBD: 1 rescale, 2 title, 3/5-8 point, 9 clear, 10 line name
    WM_BBD_HISTORY = QEvent::User + 105,      // TFrameBBD: 0 read again, 1-6 series, 7 names
    WM_NEWS_PLAYLIST = QEvent::User + 106,    // TFrameNews: TRssItem, kept by the receiver
    WM_MAIN_POPUP = QEvent::User + 107,       // TFormTarsel: pop-up text
    WM_EYE_RESULT = QEvent::User + 108,       // TFrameEye: TEyeRecord
    WM_FAVORITES_UPDATE = QEvent::User + 109, // TFrameFavorites: the TNewsItem of the preceding WM_NEWS_FEED
    WM_MAIN_SHOW = QEvent::User + 110,        // TFormTarsel: show, restore, raise
    WM_REPORT_RESULT = QEvent::User + 111,    // TFrameReport: request kind 1-4, TRowRecord
    WM_DDX_RANK = QEvent::User + 112,         // TFrameDDE: 0 row, 1 list complete
    WM_DDX_SECTION = QEvent::User + 113,      // TFrameDDE: 0/1 series
    WM_DDX_STOCK = QEvent::User + 114,        // TFrameDDE: 0-3 series, 5 complete
    WM_DATA_RESULT = QEvent::User + 115,      // TFrameData: list kind, TRowRecord
    WM_POOL_RESULT = QEvent::User + 116,      // TFramePool: number of result pages
    WM_CODE_SUGGEST = QEvent::User + 120,     // TsEditEx: suggestion text
};

// Base of every payload record; the event that carries it owns it.
struct TPayload {
    virtual ~TPayload() = default;
};

// One posted message: a number, a small integer and an optional record. Qt deletes the event,
// and with it the record, once the receiver has handled it; a receiver that keeps the record
// takes it out with Take().
class TMessageEvent : public QEvent
{
public:
    TMessageEvent(int message, int wParam, std::unique_ptr<TPayload> payload = nullptr)
        : QEvent(static_cast<QEvent::Type>(message)), WParam(wParam), m_payload(std::move(payload))
    {
    }
    ~TMessageEvent() override;

    const int WParam;

    template <class T> T *Record() const { return dynamic_cast<T *>(m_payload.get()); }
    template <class T> std::unique_ptr<T> Take()
    {
        if (!dynamic_cast<T *>(m_payload.get()))
            return nullptr;
        return std::unique_ptr<T>(static_cast<T *>(m_payload.release()));
    }
    std::unique_ptr<TPayload> TakePayload() { return std::move(m_payload); }

private:
    std::unique_ptr<TPayload> m_payload;
};

// Hands a record to a receiver asynchronously; a receiver that is gone drops it (and frees it).
void PostMessage(QObject *receiver, int message, int wParam, std::unique_ptr<TPayload> payload = nullptr);

// Hands the record to target on the user-interface thread; a target that is gone by then gets
// nothing (and the record is freed). Safe from any thread, also while the target is being
// deleted; target was taken on the UI thread (or while the target surely lived).
void PostToPanel(const QPointer<QObject> &target, int message, int wParam,
                 std::unique_ptr<TPayload> payload = nullptr);

// Hands the event to the receiver on its thread and waits until it has been handled; the event,
// and so the record, stays the caller's.
void SendMessage(QObject *receiver, TMessageEvent &event);
