#pragma once

#include "messages.h"
#include "text_codec.h"

#include <QString>

#include <array>

// A short text of fixed capacity: whatever is stored is cut to Capacity bytes in GBK, never
// inside a character, so receivers see what the fixed records of the wire format would carry.
template <int Capacity> class ShortText
{
public:
    static constexpr int capacity = Capacity;
    ShortText() = default;
    ShortText(const QString &text) : m_text(CutToGbkBytes(text, Capacity)) {} // NOLINT: assign like a text
    ShortText &operator=(const QString &text)
    {
        m_text = CutToGbkBytes(text, Capacity);
        return *this;
    }
    const QString &text() const { return m_text; }
    operator const QString &() const { return m_text; } // NOLINT
    bool isEmpty() const { return m_text.isEmpty(); }

private:
    QString m_text;
};

// Watch-list quote (WM_STOCK_QUOTES).
struct TStockQuote : TPayload {
    ShortText<20> Code;
    ShortText<20> Name;
    double Price = 0;
    double Percent = 0; // change in percent: 1.5 means +1.5 %
};

// One chart point (BBD and DDX charts).
struct TChartPoint : TPayload {
    double Value = 0;
    ShortText<50> Text;
    qint32 Index = 0;
};

// One DDX ranking row.
struct TDDXRow : TPayload {
    ShortText<50> Name;
    ShortText<50> Price;
    ShortText<50> Change;
    ShortText<50> Value;
    ShortText<50> Code;
};

// One stock that passed a screen.
struct TEyeRecord : TPayload {
    ShortText<10> StockName;
    ShortText<10> StockCode;
    ShortText<255> Condition;
    ShortText<10> ScreenName;
    int Screen = 0;
    qint32 Run = 0; // which run of the screen found it
};

// A screen's answer was read: its rows (possibly none) follow and replace the screen's earlier ones.
struct TEyeAnswer : TPayload {
    int Screen = 0;
    qint32 Run = 0;
    bool Done = false; // after the run's rows: the screen has answered (or failed)
    QString Failure;   // with Done: why the screen got no answer ("数据源无响应: …")
};

// One row of a market-data or report list: twelve columns, the sixth wider.
struct TRowRecord : TPayload {
    ShortText<50> Col1, Col2, Col3, Col4, Col5;
    ShortText<255> Col6;
    ShortText<50> Col7, Col8, Col9, Col10, Col11, Col12;

    // Column n (1 to 12) as text; an out-of-range n gives an empty text.
    QString Col(int n) const;
    void SetCol(int n, const QString &text);
};

// One news item (live site or stored feed item).
struct TNewsItem : TPayload {
    ShortText<255> Url;
    ShortText<100> Title;
    ShortText<20> Author;
    ShortText<19> Dt;
    qint32 TypeID = 0;
    qint32 Important = 0; // 1: the live source marks the item (shown in red)
};

// One feed to fetch, or one entry of the blog playlist.
struct TRssItem : TPayload {
    ShortText<255> Url;
    ShortText<20> Name;
    qint32 Id = 0;
};

// A lone short text (pop-up text, chart title, code suggestions).
struct TShortTextRecord : TPayload {
    TShortTextRecord() = default;
    explicit TShortTextRecord(const QString &text) : Text(text) {}
    ShortText<255> Text;
};
