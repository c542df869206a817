/*
 * Builds one stock's DDX card as an HTML table. DDXCardFromReply splits the data site's
 * comma-separated reply into fields and requires fields 6 to 19 to be numbers. It then fills the
 * template's {key} placeholders in one left-to-right pass: code, price and name from the caller,
 * fields 1 to 19 as text, and keys 20 to 26 as buy-minus-sell differences. BuildDDXCard asks the
 * DdxCard sources through AskSources, building the card either from the living daily flow rows or
 * from the data site's reply.
 */
#include "ddx_card.h"

#include "config.h"
#include "decimal_text.h"
#include "flow_stock.h"
#include "http_fetch.h"
#include "living_fetch.h"
#include "quote_code.h"
#include "source_chooser.h"
#include "stock_directory.h"

#include <QStringList>
#include <QUrl>

#include <array>

namespace
{

// Keys in braces: code, stn and price come from the arguments, 1 to 19 are reply fields and 20 to
// 26 are computed; any other brace text would be copied unchanged.
const QString kTemplate = QStringLiteral(
    "<table width=480 height=178 style='border:1px #666666 solid;' cellpadding=3 cellspacing=0 "
    "bordercolor=#666666 bordercolordark=#CCC class=infoStyle><tr><td>代码:{code}</td><td>名称:{stn}</td>"
    "<td>最新价:{price}</td><td>涨跌幅:{1}%</td></tr><tr><td>量比:{2}</td><td>A股:{3}万</td>"
    "<td>换手率:{4}%</td><td>5日换手率:{5}%</td></tr><tr><td>特大买入:{6}%</td><td>大单买入:{8}%</td>"
    "<td>中单买入{10}%</td><td>小单买入:{12}%</td></tr><tr><td>特大卖出:{7}%</td><td>大单卖出:{9}%</td>"
    "<td>中单卖出:{11}%</td><td>小单卖出:{13}%</td></tr><tr><td>单数差:{20}%</td><td>单数差:{21}%</td>"
    "<td>单数差:{22}%</td><td>单数差:{23}%</td></tr><tr><td>吃货次数:{14}</td><td>吃货量(手):{16}</td>"
    "<td>买单数:{18}</td><td rowspan=3 align=left ></td></tr><tr><td>吐货次数:{15}</td>"
    "<td>吐货量(手):{17}</td><td>卖单数:{19}</td></tr><tr><td>差值:{24}</td><td>差值:{25}</td>"
    "<td>差值:{26}</td></tr></table>");

constexpr int kFieldCount = 20;  // field 0 (unused) and fields 1 to 19
// Only these fields are parsed; fields 1 to 5 go into the card as text without a number check.
constexpr int kFirstNumeric = 6; // fields 6 to 19 are shares, counts and volumes
constexpr int kFirstDifference = 20;
constexpr int kLastDifference = 26;

} // namespace

std::optional<QString> DDXCardFromReply(const QString &reply, const QString &marketCode, const QString &price,
                                        const QString &name)
{
    // An empty reply gives an empty card, not nothing.
    if (reply.isEmpty())
        return QString();
    const QStringList fields = reply.split(QLatin1Char(','));
    // Without a comma, split returns the whole reply as one field.
    if (fields.size() < 2)
        return reply.toHtmlEscaped();
    // Two to 19 fields are too few for the card, so nothing is built.
    if (fields.size() < kFieldCount)
        return std::nullopt;

    // Slots below 6 stay 0 and are never read, since the differences use slots 6 to 19.
    std::array<double, kFieldCount> numbers{};
    for (int i = kFirstNumeric; i < kFieldCount; ++i) {
        const std::optional<double> value = ReadDecimal(fields.at(i));
        if (!value)
            return std::nullopt;
        numbers[i] = *value;
    }

    // One pass over the template: a value that happens to hold "{5}" is never filled in again.
    auto valueOf = [&](const QStringView key) -> std::optional<QString> {
        if (key == u"code")
            return marketCode.toHtmlEscaped();
        if (key == u"price")
            return price.toHtmlEscaped();
        if (key == u"stn")
            return name.toHtmlEscaped();
        bool ok = false;
        const int n = key.toInt(&ok);
        if (!ok)
            return std::nullopt;
        if (n >= 1 && n < kFieldCount)
            return fields.at(n).toHtmlEscaped();
        if (n >= kFirstDifference && n <= kLastDifference) {
            // Keys pair fields two by two: 20 gives field 6 minus field 7, 21 gives 8 minus 9, and
            // 26 gives 18 minus 19, the last numeric field.
            const int buy = 2 * n - 34;
            return FormatFixed2(numbers[buy] - numbers[buy + 1]);
        }
        return std::nullopt;
    };

    QString card;
    card.reserve(kTemplate.size() + reply.size() + 64);
    qsizetype pos = 0;
    while (pos < kTemplate.size()) {
        const qsizetype open = kTemplate.indexOf(QLatin1Char('{'), pos);
        // The closing brace is searched only after an opening one; with either missing, the rest
        // of the template is copied and the pass ends.
        const qsizetype close = open < 0 ? -1 : kTemplate.indexOf(QLatin1Char('}'), open);
        if (close < 0) {
            card += QStringView(kTemplate).mid(pos);
            break;
        }
        card += QStringView(kTemplate).mid(pos, open - pos);
        const std::optional<QString> value = valueOf(QStringView(kTemplate).mid(open + 1, close - open - 1));
        // An unknown key keeps its braces, so that stretch reads exactly as in the template.
        card += value ? *value : QStringView(kTemplate).mid(open, close - open + 1).toString();
        pos = close + 1;
    }
    return card;
}

QString DDXCardPath(const QString &marketCode)
{
    // The code is percent-encoded before it goes into the query string.
    return QStringLiteral("/script/DDEscript_stock.asp?code=%1&randNum=0.7606158492734951")
        .arg(QString::fromLatin1(QUrl::toPercentEncoding(marketCode)));
}

std::optional<QString> BuildDDXCard(const QString &marketCode, const QString &price)
{
    // A code missing from the directory gives an empty name, and the card shows it empty.
    const QString name = StockNames().NameOf(marketCode);
    std::optional<QString> card;
    SourceChooser chooser = SourceChooser::ForKind(QStringLiteral("DdxCard"));
    const bool answered = AskSources(
        chooser,
        [&](const QString &source) -> SourceAnswer {
            if (source == QLatin1String("eastmoney")) {
                const LivingReply reply =
                    FetchStockFlow(QStringLiteral("eastmoney.stock_flow_day"), marketCode);
                if (reply.status == LivingStatus::Failed)
                    return {false, reply.why};
                // Rows build the card through FlowCardFromRows, and any other non-failed status
                // gives an empty card. A card FlowCardFromRows cannot build counts as not
                // answered.
                card = reply.status == LivingStatus::Rows ? FlowCardFromRows(reply.rows, marketCode, name)
                                                          : std::optional<QString>(QString());
                return {card.has_value(), card ? QString() : QStringLiteral("回复无法识别")};
            }
            const QString reply = HttpGetText(ServiceUrl(Service::DdxData, DDXCardPath(marketCode)));
            // LastFetchFailure is read right after the fetch; non-empty text means the request
            // failed, and the reply is not parsed.
            if (const QString failure = LastFetchFailure(); !failure.isEmpty())
                return {false, failure};
            card = DDXCardFromReply(reply, marketCode, price, name);
            // This source counts as answered even when DDXCardFromReply returns nothing, so the
            // caller then gets nothing rather than an empty card.
            return {true, QString()};
        },
        nullptr);
    // No source answered: an empty card, as an empty reply gives.
    return answered ? card : std::optional<QString>(QString());
}
