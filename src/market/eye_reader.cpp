/*
 * Turns a screening service's reply into EyeRows: ReadEyeAnswer finds the JSON after the screen's
 * mark, walks its data array and builds each row's condition text through conditionOf. Element
 * notes any member a screen reads that the element lacks, and the row loop stops there. numberOf
 * and textOf read members loosely, so strings, numbers and booleans all give a value. Screen 4's
 * branch object goes through OrderedJsonMembers, which finds member boundaries with skipValue so
 * the branches keep the order of the text, not QJsonObject's sorted key order.
 */
#include "eye_reader.h"

#include "decimal_text.h"
#include "eye_request.h"
#include "json_text.h"
#include "quote_code.h"
#include "stock_directory.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cmath>
#include <optional>

namespace
{

// A member read as a number: numbers as they are, numeric text read, anything else 0.
double numberOf(const QJsonValue &v)
{
    if (v.isDouble())
        return v.toDouble();
    // Text that ReadDecimal cannot read counts as 0, like null or an object.
    if (v.isString())
        return ReadDecimal(v.toString()).value_or(0);
    if (v.isBool())
        return v.toBool() ? 1 : 0;
    return 0;
}

// A member as text: strings as they are, whole numbers without decimals.
QString textOf(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble()) {
        const double d = v.toDouble();
        // Whole values below 1e15 print as integers, so 600000.0 gives "600000"; fractional or
        // larger values keep up to 15 significant digits, so 0.1 gives "0.1".
        if (std::floor(d) == d && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // Objects and arrays come back as compact JSON text, so brokerageCondition can walk a member
    // that arrives either as text or as an object.
    if (v.isObject())
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    if (v.isArray())
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    return QString();
}

QString asPercent(const QJsonValue &v)
{
    // The member is a fraction: 0.0312 is formatted as 3.12 percent.
    return FormatPercent2(numberOf(v) * 100);
}

QString wholeNumber(double value)
{
    // Rounds to a whole number; a zero result, also -0 from an input such as -0.3, prints as "0",
    // not "-0".
    const double r = std::round(value);
    return QString::number(r == 0 ? 0.0 : r, 'f', 0);
}

// The members a screen reads; a missing one ends the answer.
class Element
{
public:
    explicit Element(const QJsonObject &o) : m_o(o) {}
    bool missing = false;
    // Reading an absent member sets missing, which stays set; reading goes on, so a whole
    // condition is built before conditionOf checks it.
    QJsonValue operator[](const char *name)
    {
        const QJsonValue v = m_o.value(QLatin1String(name));
        if (v.isUndefined())
            missing = true;
        return v;
    }

private:
    QJsonObject m_o;
};

QString brokerageCondition(const QJsonValue &yyb)
{
    // The member holds an object as JSON text; its branches keep the order the text gives them.
    QString text = yyb.isString() ? yyb.toString() : textOf(yyb);
    QString out;
    for (const auto &member : OrderedJsonMembers(text)) {
        // Each value is wrapped in brackets so that a bare number parses as a one-element array;
        // for {"A":0.05} the text is "A:" and 0.05 formatted as 5 percent. Branches are appended
        // with no separator.
        const QJsonDocument doc = QJsonDocument::fromJson("[" + member.second.toUtf8() + "]");
        out += member.first + QLatin1Char(':') + asPercent(doc.array().at(0));
    }
    return out;
}

std::optional<QString> conditionOf(int screen, Element &e)
{
    QString c;
    switch (screen) {
    case 1: {
        const QString hsl = asPercent(e["hs_hsl"]), zf = asPercent(e["hs_zf"]);
        const QString lb = FormatFixed2(numberOf(e["hs_lb"]));
        // Positive field widths right-align each value with spaces, to 6, 6 and 5 characters.
        c = QStringLiteral("换手率:%1, 涨幅:%2, 量比:%3").arg(hsl, 6).arg(zf, 6).arg(lb, 5);
        break;
    }
    case 2:
        c = QStringLiteral("增仓:%1, 涨幅:%2, 主力量比:%3")
                .arg(asPercent(e["hs_zlzc5"]), asPercent(e["hs_zf3"]), textOf(e["hs_zllb1"]));
        break;
    case 3:
        c = QStringLiteral("%1, %2, %3, 目标价:%4")
                .arg(textOf(e["fbrq"]), textOf(e["jgjc"]), textOf(e["tzpj"]),
                     FormatFixed2(numberOf(e["mbjg"])));
        break;
    case 4:
        c = brokerageCondition(e["yyb"]);
        break;
    case 5:
        c = QStringLiteral("%1MACD金叉,%2成交量金叉,%3均线金叉")
                .arg(textOf(e["macd"]), textOf(e["vol"]), textOf(e["close"]));
        break;
    case 6:
        c = QStringLiteral("20日和60日均线多头排列,%1 凯恩斯多空线金叉").arg(textOf(e["kns"]));
        break;
    case 7:
        c = QStringLiteral("20日和60日均线多头排列,20日均线导数大于0,K线上穿0轴");
        break;
    case 8:
        c = QStringLiteral("60日涨幅:%1").arg(asPercent(e["zf60"]));
        break;
    case 9:
        // gl10 is a fraction: 0.052 gives 5.2, shown as "5".
        c = QStringLiteral("10日乖离:%1,股价跌破薛斯通道下轨").arg(wholeNumber(numberOf(e["gl10"]) * 100));
        break;
    default:
        return std::nullopt;
    }
    // Checked after the switch because every case has read its members by then; screen 7 reads
    // none and so never fails here.
    if (e.missing)
        return std::nullopt;
    return c;
}

// Skips one JSON value starting at i (after blanks); returns the index after it, or -1.
qsizetype skipValue(const QString &t, qsizetype i)
{
    while (i < t.size() && t.at(i).isSpace())
        ++i;
    if (i >= t.size())
        return -1;
    const QChar first = t.at(i);
    if (first == QLatin1Char('{') || first == QLatin1Char('[')) {
        // Objects and arrays are measured by the length CutJsonValue cuts; an empty cut means no
        // complete value.
        const QString value = CutJsonValue(t.mid(i));
        return value.isEmpty() ? -1 : i + value.size();
    }
    if (first == QLatin1Char('"')) {
        // A backslash skips the character after it, so an escaped quote does not end the string;
        // in "a\"b" the end is just after the last quote.
        for (qsizetype j = i + 1; j < t.size(); ++j) {
            if (t.at(j) == QLatin1Char('\\'))
                ++j;
            else if (t.at(j) == QLatin1Char('"'))
                return j + 1;
        }
        return -1;
    }
    // Numbers, true, false and null run up to the next comma, closing bracket or blank; an empty
    // run means there was no value.
    qsizetype j = i;
    while (j < t.size() && t.at(j) != QLatin1Char(',') && t.at(j) != QLatin1Char('}') &&
           t.at(j) != QLatin1Char(']') && !t.at(j).isSpace())
        ++j;
    return j > i ? j : -1;
}

} // namespace

QList<QPair<QString, QString>> OrderedJsonMembers(const QString &objectText)
{
    QList<QPair<QString, QString>> members;
    const QString t = objectText.trimmed();
    // Validate the whole text first; the walk below then only has to find the boundaries.
    if (!t.startsWith(QLatin1Char('{')) || !QJsonDocument::fromJson(t.toUtf8()).isObject())
        return members;
    const auto skipBlanks = [&t](qsizetype i) {
        while (i < t.size() && t.at(i).isSpace())
            ++i;
        return i;
    };
    qsizetype i = skipBlanks(1);
    // Each pass reads one key, its colon and its value; any shape the walk does not expect, or no
    // comma after a value, ends it with the members read so far.
    while (i < t.size() && t.at(i) == QLatin1Char('"')) {
        const qsizetype keyEnd = skipValue(t, i);
        const qsizetype colon = keyEnd < 0 ? -1 : skipBlanks(keyEnd);
        if (colon < 0 || colon >= t.size() || t.at(colon) != QLatin1Char(':'))
            break;
        const qsizetype valueEnd = skipValue(t, colon + 1);
        if (valueEnd < 0)
            break;
        // The key is parsed as JSON inside brackets so its escapes are decoded; the value is the
        // trimmed raw text between the colon and its end, so {"a": 1, "b":[2]} gives ("a","1") and
        // ("b","[2]").
        const QJsonDocument key = QJsonDocument::fromJson("[" + t.mid(i, keyEnd - i).toUtf8() + "]");
        members.append({key.array().at(0).toString(), t.mid(colon + 1, valueEnd - colon - 1).trimmed()});
        const qsizetype next = skipBlanks(valueEnd);
        if (next >= t.size() || t.at(next) != QLatin1Char(','))
            break;
        i = skipBlanks(next + 1);
    }
    return members;
}

QList<EyeRow> ReadEyeAnswer(int screen, const QString &body, const StockDirectory &directory, bool *answered)
{
    QList<EyeRow> rows;
    // answered becomes true only once the body parses to an object with a data array, even an
    // empty one.
    if (answered)
        *answered = false;
    if (screen < 1 || screen > kEyeScreenCount)
        return rows;
    // Screen 10's reply is JSONP, the others a script assignment; parsing starts just after the
    // first mark.
    const QChar mark = screen == 10 ? QLatin1Char('(') : QLatin1Char('=');
    const qsizetype at = body.indexOf(mark);
    if (at < 0)
        return rows;
    const QJsonDocument doc = ParseJsonText(body.mid(at + 1));
    if (!doc.isObject() || !doc.object().value(QLatin1String("data")).isArray())
        return rows;
    if (answered)
        *answered = true;
    const QString screenName = EyeScreenName(screen);
    for (const QJsonValue &item : doc.object().value(QLatin1String("data")).toArray()) {
        EyeRow row;
        row.screenName = screenName;
        if (screen == 10) {
            const QJsonArray a = item.toArray();
            // A non-array element, or one with fewer than five entries, ends the rows there; entry
            // 0 is the name and entries 1 to 4 form the condition.
            if (!item.isArray() || a.size() < 5)
                break;
            row.name = textOf(a.at(0));
            // This answer carries no code, so the code is looked up by name.
            row.code = directory.CodeOf(row.name);
            row.condition = QStringLiteral("%1, %2, %3, %4")
                                .arg(textOf(a.at(1)), textOf(a.at(2)), textOf(a.at(3)), textOf(a.at(4)));
        } else {
            if (!item.isObject())
                break;
            Element e(item.toObject());
            row.name = textOf(e["name"]);
            row.code = textOf(e["code"]);
            const std::optional<QString> condition = conditionOf(screen, e);
            // e.missing also covers name and code, which were read through e before the condition.
            if (!condition || e.missing)
                break;
            row.condition = *condition;
        }
        rows.append(row);
    }
    return rows;
}
