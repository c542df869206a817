/*
 * Builds the HTML pieces of the search result page: the fixed starting page and progress texts, a
 * table frame, rows made from comma-separated lines, a rumour block parsed from a JSON reply, and
 * failure blocks. It also filters seat lines by stock code and fills engine addresses with a code.
 * Field, rumour and failure texts pass through toHtmlEscaped. A titleRow, or rows handed to
 * SearchTableHtml, are inserted as they are given.
 */
#include "search_html.h"

#include "json_text.h"
#include "stock_code.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QUrl>

namespace
{

QString cell(const QString &text)
{
    return QStringLiteral("<TD>") + text.toHtmlEscaped() + QStringLiteral("</TD>");
}

// A member as text, whatever its JSON type.
QString memberText(const QJsonObject &o, const QString &name)
{
    const QJsonValue v = o.value(name);
    // Non-string values go through QVariant, so the number 5 gives "5", and a missing member gives
    // an empty text.
    return v.isString() ? v.toString() : v.toVariant().toString();
}

} // namespace

QString SearchInitialPage()
{
    return QStringLiteral("<html><head><style>.{font: 12px/1.5 Arial;color:#750000 }div{margin: 3px;}</style>"
                          "</head><body bgcolor=\"#F3F7F8\"><div id=hint></div></body></html>");
}

const QStringList &SearchStepCategories()
{
    static const QStringList categories{
        QStringLiteral("股票池数据"),        QStringLiteral("市场传闻,时间较长"), QStringLiteral("异动交易"),
        QStringLiteral("内部交易"),          QStringLiteral("大宗交易"),          QStringLiteral("融资融劵"),
        QStringLiteral("席位数据,时间较长"),
    };
    return categories;
}

QString SearchHintText(const QString &category)
{
    return QStringLiteral("正在查询%1,请耐心等侯....").arg(category);
}

QString SearchDoneText()
{
    return QStringLiteral("查询完成.");
}

QString SearchTableHtml(const QString &rows)
{
    return QStringLiteral("<TABLE style='border:1px #666666 solid;' cellpadding=3 cellspacing=0 "
                          "bordercolor=#666666 bordercolordark=#CCC>") +
           rows + QStringLiteral("</TABLE>");
}

QString SearchRowHtml(const QString &line)
{
    QString cells;
    // The line is split at every comma with no quoting, and empty fields stay as cells, so "a,,b"
    // gives three cells.
    for (const QString &field : line.split(QLatin1Char(',')))
        cells += cell(field);
    return QStringLiteral("<TR>") + cells + QStringLiteral("</TR>");
}

QString SearchListBlock(const QStringList &lines, const QString &titleRow, int maxRows)
{
    QString rows;
    // A negative maxRows counts as 0, and no more rows are taken than there are lines.
    const qsizetype count = qMin<qsizetype>(lines.size(), qMax(0, maxRows));
    for (qsizetype i = 0; i < count; ++i)
        rows += SearchRowHtml(lines.at(i));
    // The title row goes in only above at least one row, so an empty list leaves an empty frame.
    if (!rows.isEmpty())
        rows.prepend(titleRow);
    return SearchTableHtml(rows);
}

std::optional<QString> SearchRumourBlock(const QString &reply)
{
    const QJsonDocument doc = ParseJsonText(reply);
    if (!doc.isObject() || !doc.object().value(QStringLiteral("msg")).isArray())
        return std::nullopt;
    QString rows;
    for (const QJsonValue &v : doc.object().value(QStringLiteral("msg")).toArray()) {
        // An element that is not an object reads as an empty object and still gives a row, with an
        // empty date and message.
        const QJsonObject item = v.toObject();
        rows += QStringLiteral("<TR><TD>日期：") + memberText(item, QStringLiteral("date")).toHtmlEscaped() +
                QStringLiteral("<br>") + memberText(item, QStringLiteral("msg")).toHtmlEscaped() +
                QStringLiteral("</TD></TR>");
    }
    return SearchTableHtml(rows);
}

QString SearchFailureBlock(const QString &category, const QString &reason)
{
    const QString text =
        QStringLiteral("%1查询失败：%2").arg(category.section(QLatin1Char(','), 0, 0), reason);
    return SearchTableHtml(QStringLiteral("<TR><TD><font color=red>") + text.toHtmlEscaped() +
                           QStringLiteral("</font></TD></TR>"));
}

QString SeatTitleRow()
{
    return QStringLiteral("<TR><TD>时间</TD><TD>股票代码</TD><TD>股票名称</TD><TD>成交额</TD><TD>买入</TD>"
                          "<TD>卖出</TD><TD>净量</TD><TD>百分比</TD><TD>类型</TD></TR>");
}

QStringList SeatLinesHolding(const QStringList &lines, const QString &code)
{
    QStringList kept;
    if (code.isEmpty())
        return kept; // an empty code is in no line
    for (const QString &line : lines) {
        // The code field only: the same digits inside an amount are another stock's line.
        const QString symbol = line.section(QLatin1Char(','), 1, 1).trimmed();
        // A prefixed symbol is two letters followed by the code, so "SH600000" matches "600000"
        // with a length of 6 + 2.
        const bool prefixed = symbol.size() == code.size() + 2 && symbol.at(0).isLetter() &&
                              symbol.at(1).isLetter() && symbol.endsWith(code);
        if (symbol == code || prefixed)
            kept.append(line);
    }
    return kept;
}

QString SearchSeatBlock(const QStringList &lines)
{
    // maxRows is the line count, so every line becomes a row.
    return SearchListBlock(lines, SeatTitleRow(), int(lines.size()));
}

QString SearchEngineAddress(const QString &url, const QString &code, bool marketPrefix)
{
    const QString value =
        QString::fromLatin1(QUrl::toPercentEncoding(marketPrefix ? MarketCode(code) : code));
    QString address = url;
    // Only the first "[%]" is replaced, and a url without one comes back unchanged.
    const qsizetype at = address.indexOf(QStringLiteral("[%]"));
    if (at >= 0)
        address.replace(at, 3, value);
    return address;
}

QString EngineFlagText(const QVariant &isAdd)
{
    const QString text = isAdd.toString().trimmed();
    // Any-case "true" or a nonzero integer gives "True": "1" and 1 do, while "yes" converts to 0
    // and gives "False".
    const bool on = text.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0 || isAdd.toInt() != 0;
    return on ? QStringLiteral("True") : QStringLiteral("False");
}
