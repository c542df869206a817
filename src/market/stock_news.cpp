/*
 * Builds the param for Eastmoney's news search, fetches through FetchLiving under the
 * "eastmoney.stock_news" source, and rewrites the returned rows as the rumour reply that the
 * rumour step reads. The param asks for the newest kNewsCount items sorted by time, with matches
 * marked by <em> tags that RumourReplyOfNews strips again.
 */
#include "stock_news.h"

#include "living_fetch.h"
#include "text_cut.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace
{

constexpr int kNewsCount = 10;

} // namespace

QString StockNewsSearchParam(const QString &keyword, int count)
{
    const QJsonObject options{{"searchScope", "default"}, {"sort", "time"},   {"pageIndex", 1},
                              {"pageSize", count},        {"preTag", "<em>"}, {"postTag", "</em>"}};
    const QJsonObject param{{"uid", ""},
                            {"keyword", keyword},
                            {"type", QJsonArray{"cmsArticleWebOld"}},
                            {"client", "web"},
                            {"clientType", "web"},
                            {"clientVersion", "curr"},
                            {"param", QJsonObject{{"cmsArticleWebOld", options}}}};
    return QString::fromUtf8(QJsonDocument(param).toJson(QJsonDocument::Compact));
}

QString RumourReplyOfNews(const QList<QStringList> &rows)
{
    QJsonArray items;
    for (const QStringList &row : rows) {
        // row.value gives an empty string for a missing column, so a short row is not an error: a
        // missing title or time drops it, and a missing source just leaves the parentheses off.
        const QString title = StripTags(row.value(1)).trimmed();
        if (title.isEmpty() || row.value(0).trimmed().isEmpty())
            continue; // an item without its time or title says nothing a rumour line can show
        const QString source = row.value(2).trimmed();
        // Example: title "<em>浦发</em>公告" with source "新华" gives the msg "浦发公告（新华）", with
        // full-width parentheses.
        items.append(QJsonObject{
            {"date", row.value(0)},
            {"msg",
             source.isEmpty() ? title : title + QStringLiteral("（") + source + QStringLiteral("）")}});
    }
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"msg", items}}).toJson(QJsonDocument::Compact));
}

bool FetchStockNewsRumours(const QString &code, QString *reply, QString *why)
{
    const LivingReply got = FetchLiving(QStringLiteral("eastmoney.stock_news"),
                                        {{QStringLiteral("param"), StockNewsSearchParam(code, kNewsCount)}});
    // Only Failed counts as no answer; any other status is read as rows, so a search without news
    // gives {"msg":[]}.
    if (got.status == LivingStatus::Failed) {
        *why = got.why;
        return false;
    }
    *reply = RumourReplyOfNews(got.rows);
    return true;
}
