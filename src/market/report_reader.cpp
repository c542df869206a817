/*
 * Turns answers from the report service into table rows, and report pages into the HTML shown in
 * the browser pane. ParseReportReply takes its column list from ReportShapeMembers, so a shape's
 * members give its column order. The article functions pull the text block from a report page and
 * wrap it, or a failure reason, in the pane's style.
 */
#include "report_reader.h"

#include "json_text.h"
#include "text_cut.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariant>

namespace
{

// A member as text: strings as they are, numbers as the reader renders them, nothing for null.
QString memberText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double:
    // Numbers and booleans go through QVariant, so a whole number shows without a decimal part.
    case QJsonValue::Bool:
        return value.toVariant().toString();
    default:
        return QString();
    }
}

} // namespace

QStringList ReportShapeMembers(int shape)
{
    switch (shape) {
    case 1:
        return {"lxjc", "title", "fbrq", "jgjc", "fxs", "id"};
    case 2:
        return {"jgjc",  "fxy",  "zqjc", "hymc", "mbjg", "mgsy1",
                "mgsy2", "syl1", "syl2", "tzpj", "fbrq", "zyid"};
    case 3:
        return {"zqmc", "hymc", "jgjc", "fxy", "tzpj", "scpj", "pjtz", "mbjg", "fbrq", "zyid"};
    case 4:
        return {"zqmc", "hymc", "gzcd", "mbjg", "zhpj", "mgsy_1", "mgsy_2", "syl_1", "syl_2", "zqdm"};
    default:
        return {};
    }
}

QList<TRowRecord> ParseReportReply(const QString &reply, int shape)
{
    QList<TRowRecord> rows;
    const QStringList members = ReportShapeMembers(shape);
    // An unknown shape has no members and therefore no columns, so the reply is not read at all.
    if (members.isEmpty())
        return rows;
    // Without "=" the whole text is read.
    const QJsonDocument doc = ParseJsonText(reply.mid(reply.indexOf(QLatin1Char('=')) + 1));
    if (!doc.isObject())
        return rows;
    const QJsonValue data = doc.object().value(QStringLiteral("data"));
    const QJsonValue report = data.toObject().value(QStringLiteral("report"));
    // toObject on a value that is not an object gives an empty object, which is why data is
    // checked after report has been read from it.
    if (!data.isObject() || !report.isArray())
        return rows;
    const QJsonArray elements = report.toArray();
    rows.reserve(elements.size());
    for (const QJsonValue &element : elements) {
        if (!element.isObject())
            continue;
        const QJsonObject o = element.toObject();
        TRowRecord row;
        for (int i = 0; i < members.size(); ++i)
            row.SetCol(i + 1, memberText(o.value(members.at(i))));
        rows.append(row);
    }
    return rows;
}

QString ReportArticleText(const QString &page)
{
    if (page.isEmpty())
        return QString();
    const QString text =
        CutBetween(page, QStringLiteral("<div class=\"ArticleCnt\">"), QStringLiteral("</div>"));
    // A block with nothing in it, and one that holds only an empty paragraph, show the same
    // message.
    if (text.isEmpty() || text == QLatin1String("<p></p>"))
        return QStringLiteral("无内容!");
    return text;
}

QString ReportFailureHtml(const QString &reason)
{
    // The reason is HTML-escaped before it goes inside the red font tag, so markup in it shows as
    // text.
    return ReportArticleHtml(QStringLiteral("<font color=red>%1</font>")
                                 .arg(QStringLiteral("报告获取失败：%1").arg(reason).toHtmlEscaped()));
}

QString ReportArticleHtml(const QString &articleText)
{
    return QStringLiteral(
               "<style>P {font:14px \\5b8b\\4f53;line-height:20px;margin:10px 0px;text-indent:2em;}"
               "</style><P>%1</P>")
        .arg(articleText);
}
