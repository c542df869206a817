#pragma once

#include <QList>
#include <QString>

#include <optional>

// A price alert on a watched stock: one bound, fired once when a quote cycle crosses it.
enum class AlertKind : int {
    Above = 1,  // the price rises to or above the value
    Below = 2,  // the price falls to or below the value
    Change = 3, // the change (either way) reaches the value in percent
};

// Where the last quote stood against the bound.
enum class BoundSide { Unknown, Inside, Beyond };

struct PriceAlert {
    qint64 id = 0;
    QString code; // quote code of the watch-list row
    AlertKind kind = AlertKind::Above;
    double value = 0;
    bool armed = true;                   // false once fired, until re-armed
    BoundSide last = BoundSide::Unknown; // kept in memory only
};

// One quote of a cycle: price and change in percent (1.5 = +1.5 %).
struct QuoteSample {
    double price = 0;
    double percent = 0;
};

// A quote the alerts can judge: a positive, finite price. Suspended stocks and failed reads give 0.
bool IsUsableQuote(const QuoteSample &quote);

BoundSide SideOf(AlertKind kind, double value, const QuoteSample &quote);

// One quote cycle for one alert. Without a usable quote nothing changes. The alert fires when it
// is armed and the quote moved from inside the bound (last cycle) to beyond it (this cycle); it is
// then disarmed, so it does not fire again while the price stays beyond or crosses back and forth.
bool StepAlert(PriceAlert &alert, const std::optional<QuoteSample> &quote);

// Arms the alert again; the next usable quote sets its side, so it fires on the next crossing.
void RearmAlert(PriceAlert &alert);

// "价格 ≥ 10.50", "价格 ≤ 9.80", "涨跌幅 ≥ 5.00%".
QString BoundText(AlertKind kind, double value);
// The notification's text: "浦发银行(600000) 价格 10.52，到达提醒 价格 ≥ 10.50".
QString AlertMessage(const PriceAlert &alert, const QString &name, const QuoteSample &quote);
