/*
 * Parses one page of the whole-market quote list into a SnapshotPage. ReadSnapshotPage parses the
 * reply with ParseJsonText and checks the shape of "data". It then hands each row of data.diff to
 * readRow, which keeps a row only if it has a six-digit code and a name, and reads every figure
 * through figure(), so an unreadable value stays empty instead of becoming zero.
 * SnapshotMarketCode builds the prefixed code from a kept stock's code and market.
 */
#include "snapshot_page.h"

#include "json_text.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace
{

std::optional<double> figure(const QJsonObject &row, const char *field)
{
    const QJsonValue v = row.value(QLatin1String(field));
    double value = 0;
    if (v.isDouble()) {
        value = v.toDouble();
    } else if (v.isString()) {
        bool ok = false;
        value = v.toString().trimmed().toDouble(&ok);
        if (!ok)
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

// Counts ASCII digits only, so "600000" passes while "60000" and full-width digits fail.
bool isSixDigits(const QString &code)
{
    if (code.size() != 6)
        return false;
    for (const QChar c : code)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

QString textOf(const QJsonValue &v)
{
    if (v.isString())
        return v.toString().trimmed();
    if (v.isDouble()) // a code sent as a number loses its leading zeros
        return QStringLiteral("%1").arg(qint64(v.toDouble()), 6, 10, QLatin1Char('0'));
    return QString();
}

// Non-object rows and rows without a valid code or a name are dropped silently, so a page can hold
// fewer stocks than diff has rows.
void readRow(const QJsonValue &value, QList<SnapshotStock> *stocks)
{
    if (!value.isObject())
        return;
    const QJsonObject row = value.toObject();
    SnapshotStock s;
    s.code = textOf(row.value(QLatin1String("f12")));
    s.name = row.value(QLatin1String("f14")).toString().trimmed();
    if (!isSixDigits(s.code) || s.name.isEmpty())
        return;
    // A missing or non-numeric f13 reads as 0, which SnapshotMarketCode treats as Shenzhen.
    s.market = row.value(QLatin1String("f13")).toInt();
    s.price = figure(row, "f2");
    s.percent = figure(row, "f3");
    s.amount = figure(row, "f6");
    s.turnover = figure(row, "f8");
    s.volumeRatio = figure(row, "f10");
    s.prevClose = figure(row, "f18");
    s.mainNet = figure(row, "f62");
    s.mainShare = figure(row, "f184");
    s.change3 = figure(row, "f127");
    s.mainShare5 = figure(row, "f165");
    stocks->append(s);
}

} // namespace

QString SnapshotMarketCode(const SnapshotStock &stock)
{
    const QString &c = stock.code;
    // The Beijing prefixes are tested before market, so "430001" becomes "bj430001" whatever its
    // market, while "600000" with market 1 becomes "sh600000".
    if (c.startsWith(QLatin1Char('4')) || c.startsWith(QLatin1Char('8')) || c.startsWith(QLatin1String("92")))
        return QStringLiteral("bj") + c;
    return (stock.market == 1 ? QStringLiteral("sh") : QStringLiteral("sz")) + c;
}

// Every early return leaves answered false and total -1. A reply without a "data" key is a
// failure, while a null "data" is an answered, empty page.
SnapshotPage ReadSnapshotPage(const QString &body)
{
    SnapshotPage page;
    const QJsonDocument doc = ParseJsonText(body);
    if (!doc.isObject())
        return page;
    const QJsonObject root = doc.object();
    if (!root.contains(QLatin1String("data")))
        return page;
    const QJsonValue data = root.value(QLatin1String("data"));
    if (data.isNull()) { // the list's own word for "nothing here"
        page.answered = true;
        return page;
    }
    if (!data.isObject())
        return page;
    const QJsonObject d = data.toObject();
    const QJsonValue total = d.value(QLatin1String("total"));
    // Only a JSON number in [0, 1e7) is taken: 5321 gives 5321, while a text "5321" or a negative
    // value leaves total at -1.
    if (total.isDouble() && total.toDouble() >= 0 && total.toDouble() < 1e7)
        page.total = int(total.toDouble());
    const QJsonValue diff = d.value(QLatin1String("diff"));
    if (diff.isArray()) {
        for (const QJsonValue &row : diff.toArray())
            readRow(row, &page.stocks);
    } else if (diff.isObject()) {
        const QJsonObject rows = diff.toObject();
        // np=0 keys the rows "0", "1", …: taken in that order, not the keys' text order.
        QList<std::pair<int, QJsonValue>> ordered;
        // Keys are sorted as numbers, so "10" and "2" come out 2, 10 rather than in text order; a
        // key that is not a number reads as 0 and sorts first.
        for (auto it = rows.begin(); it != rows.end(); ++it)
            ordered.append({it.key().toInt(), it.value()});
        std::sort(ordered.begin(), ordered.end(),
                  [](const auto &a, const auto &b) { return a.first < b.first; });
        for (const auto &row : ordered)
            readRow(row.second, &page.stocks);
    } else if (!diff.isNull() && !diff.isUndefined()) {
        return page;
    }
    page.answered = true;
    return page;
}
