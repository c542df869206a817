/*
 * Renders StartFigures as one self-contained HTML page and reads back the tarsel: links that page
 * contains. BuildStartPage lays out two rows of columns and passes each section through section().
 * That shows the loading or failure line from pending() unless the section is Ready, and only then
 * builds the table or list from its data. All service text goes through esc, numbers go through
 * number or signedNumber so non-finite values show as "-", and links are made only by stockLink,
 * heading and newsLink. ParseStartLink accepts just the two link forms that stockLink and heading
 * write, checked against sixDigits and kTabs.
 */
#include "start_page_html.h"

#include <QRegularExpression>
#include <QUrl>

#include <cmath>

namespace
{

// The tab names ParseStartLink accepts; these are the same five that BuildStartPage's headings
// link to.
const QStringList kTabs = {QStringLiteral("live"), QStringLiteral("blog"), QStringLiteral("money"),
                           QStringLiteral("bbd"), QStringLiteral("data")};

QString esc(const QString &text)
{
    return text.toHtmlEscaped();
}

QString number(double value, int decimals = 2)
{
    if (!std::isfinite(value))
        return QStringLiteral("-");
    return QString::number(value, 'f', decimals);
}

QString signedNumber(double value, int decimals = 2)
{
    if (!std::isfinite(value))
        return QStringLiteral("-");
    // Only positive values get "+". A negative keeps the minus from QString::number, and zero
    // shows unsigned as "0.00".
    return (value > 0 ? QStringLiteral("+") : QString()) + QString::number(value, 'f', decimals);
}

// Red for up, green for down, as the market shows them.
QString toneClass(double change)
{
    if (change > 0)
        return QStringLiteral("up");
    if (change < 0)
        return QStringLiteral("down");
    return QStringLiteral("flat");
}

// 亿 or 万亿 for large yuan amounts.
QString yuanText(double yuan)
{
    if (!std::isfinite(yuan))
        return QStringLiteral("-");
    // 1.2e12 yuan is 12000 亿, which reaches 10000 and shows as "1.20万亿"; 5e9 yuan shows as
    // "50.00亿".
    const double yi = yuan / 1e8;
    if (std::fabs(yi) >= 10000)
        return number(yi / 10000) + QStringLiteral("万亿");
    return number(yi) + QStringLiteral("亿");
}

bool sixDigits(const QString &code)
{
    static const QRegularExpression re(QStringLiteral("^\\d{6}$"));
    return re.match(code).hasMatch();
}

QString stockLink(const QString &code, const QString &label)
{
    if (!sixDigits(code))
        return esc(label);
    // The code is written unescaped only after sixDigits has matched it.
    return QStringLiteral("<a href=\"tarsel:stock/%1\">%2</a>").arg(code, esc(label));
}

QString heading(const QString &title, const QString &tab = QString())
{
    if (tab.isEmpty())
        return QStringLiteral("<h2>%1</h2>").arg(esc(title));
    // The tab name is written unescaped; BuildStartPage passes only fixed names from kTabs.
    return QStringLiteral("<h2><a href=\"tarsel:tab/%1\">%2</a></h2>").arg(tab, esc(title));
}

// The text of a section that has nothing to show yet, or whose sources failed; empty when ready.
template <typename T> QString pending(const StartSection<T> &section)
{
    if (section.state == StartState::Loading)
        return QStringLiteral("<p class=\"wait\">%1</p>").arg(esc(StartLoadingText()));
    if (section.state == StartState::Failed)
        return QStringLiteral("<p class=\"fail\">%1</p>").arg(esc(section.failure));
    return QString();
}

QString noRows()
{
    return QStringLiteral("<p class=\"wait\">无数据</p>");
}

QString quoteTable(const QList<StartQuote> &quotes)
{
    if (quotes.isEmpty())
        return noRows();
    QString html = QStringLiteral("<table><tr><th>名称</th><th>最新</th><th>涨跌</th><th>涨跌幅</th></tr>");
    for (const StartQuote &q : quotes) {
        // The row's tone follows the change and falls back to the percent when the change is
        // exactly zero; a quote without a name shows its code instead.
        const QString tone = toneClass(q.change != 0 ? q.change : q.percent);
        html += QStringLiteral("<tr class=\"%1\"><td>%2</td><td>%3</td><td>%4</td><td>%5%</td></tr>")
                    .arg(tone, stockLink(q.code, q.name.isEmpty() ? q.code : q.name), number(q.price),
                         signedNumber(q.change), signedNumber(q.percent));
    }
    return html + QStringLiteral("</table>");
}

QString moverTable(const QList<StartMover> &movers)
{
    if (movers.isEmpty())
        return noRows();
    QString html = QStringLiteral("<table><tr><th>代码</th><th>名称</th><th>最新</th><th>涨跌幅</th></tr>");
    for (const StartMover &m : movers)
        html += QStringLiteral("<tr class=\"%1\"><td>%2</td><td>%3</td><td>%4</td><td>%5%</td></tr>")
                    .arg(toneClass(m.percent), stockLink(m.code, m.code), stockLink(m.code, m.name),
                         number(m.price), signedNumber(m.percent));
    return html + QStringLiteral("</table>");
}

QString countText(int count, bool atLeast)
{
    // A negative count is StartBreadth's -1 for "not known" and shows "-"; a lower bound shows
    // with a trailing plus, e.g. "57+".
    if (count < 0)
        return QStringLiteral("-");
    return QString::number(count) + (atLeast ? QStringLiteral("+") : QString());
}

QString breadthBlock(const StartBreadth &b)
{
    return QStringLiteral("<table class=\"breadth\"><tr><th>上涨</th><th>平盘</th><th>下跌</th>"
                          "<th>涨停</th><th>跌停</th><th>成交额</th></tr>"
                          "<tr><td class=\"up\">%1</td><td>%2</td><td class=\"down\">%3</td>"
                          "<td class=\"up\">%4</td><td class=\"down\">%5</td><td>%6</td></tr></table>")
        .arg(QString::number(b.up), QString::number(b.flat), QString::number(b.down),
             countText(b.limitUp, b.limitUpAtLeast), countText(b.limitDown, b.limitDownAtLeast),
             yuanText(b.turnover));
}

QString industryTable(const QList<StartIndustry> &rows)
{
    if (rows.isEmpty())
        return noRows();
    QString html = QStringLiteral("<table><tr><th>行业</th><th>主力净流入</th><th>涨跌幅</th></tr>");
    for (const StartIndustry &r : rows)
        html += QStringLiteral("<tr><td>%1</td><td class=\"%2\">%3</td><td class=\"%4\">%5%</td></tr>")
                    .arg(esc(r.name), toneClass(r.netInflow), yuanText(r.netInflow), toneClass(r.percent),
                         signedNumber(r.percent));
    return html + QStringLiteral("</table>");
}

// Only web addresses become links; anything else (a script address, a typo) stays plain text.
QString newsLink(const QString &url, const QString &title)
{
    // TolerantMode accepts loose input. A result without a host, or with a scheme other than http
    // and https such as javascript:, keeps only the escaped title.
    const QUrl parsed(url.trimmed(), QUrl::TolerantMode);
    const QString scheme = parsed.scheme().toLower();
    if (!parsed.isValid() || parsed.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return esc(title);
    return QStringLiteral("<a href=\"%1\">%2</a>")
        .arg(esc(QString::fromLatin1(parsed.toEncoded())), esc(title));
}

QString newsList(const QList<StartNewsItem> &items)
{
    if (items.isEmpty())
        return noRows();
    QString html = QStringLiteral("<ul class=\"news\">");
    for (const StartNewsItem &n : items) {
        html += QStringLiteral("<li><span class=\"time\">%1</span> %2")
                    .arg(esc(n.time), newsLink(n.url, n.title));
        // The source span is left out when the item has no source.
        if (!n.source.isEmpty())
            html += QStringLiteral(" <span class=\"src\">%1</span>").arg(esc(n.source));
        html += QStringLiteral("</li>");
    }
    return html + QStringLiteral("</ul>");
}

template <typename T, typename F> QString section(const StartSection<T> &s, F &&body)
{
    // body runs only for a Ready section; a Ready section with no rows still gets the builders'
    // "无数据" line.
    const QString wait = pending(s);
    return wait.isEmpty() ? body(s.data) : wait;
}

// The class names are the ones the builders write: up in red and down in green, wait and fail for
// pending sections, stamp for the refresh time. News lines are cut with an ellipsis instead of
// wrapping.
const char *kStyle = "body{font-family:sans-serif;font-size:13px;margin:8px;color:#222;background:#fff}"
                     "h1{font-size:16px;margin:0 0 6px}h2{font-size:14px;margin:10px 0 4px}"
                     "h2 a{color:#124;text-decoration:none}a{color:inherit;text-decoration:none}"
                     "a:hover{text-decoration:underline}.row{display:flex;flex-wrap:wrap;gap:16px}"
                     ".col{flex:1 1 300px;min-width:280px}table{border-collapse:collapse;width:100%}"
                     "th{font-weight:normal;color:#666;text-align:left;border-bottom:1px solid #ddd}"
                     "td,th{padding:2px 6px}.up{color:#d00000}.down{color:#008000}.flat{color:#222}"
                     ".wait{color:#888}.fail{color:#a40}ul.news{list-style:none;padding:0;margin:0}"
                     "ul.news li{padding:2px 0;white-space:nowrap;overflow:hidden;text-overflow:ellipsis}"
                     ".time{color:#888}.src{color:#888}.stamp{color:#888;font-size:12px}";

} // namespace

QString StartLoadingText()
{
    return QStringLiteral("正在加载…");
}

QString BuildStartPage(const StartFigures &f)
{
    QString html = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>导航</title>"
                                  "<style>%1</style></head><body>")
                       .arg(QLatin1String(kStyle));
    html += QStringLiteral("<h1>市场概览</h1>");
    // The stamp line appears only once a refresh has set updated.
    if (!f.updated.isEmpty())
        html += QStringLiteral("<p class=\"stamp\">更新于 %1</p>").arg(esc(f.updated));

    // First row: indexes, breadth and industries share one column, then gainers and losers each
    // get their own. The second row holds live news, feed items and the watch list.
    html += QStringLiteral("<div class=\"row\"><div class=\"col\">") +
            heading(QStringLiteral("主要指数"), QStringLiteral("bbd")) + section(f.indexes, quoteTable);
    html += heading(QStringLiteral("涨跌分布"), QStringLiteral("data")) + section(f.breadth, breadthBlock);
    html += heading(QStringLiteral("主力净流入行业"), QStringLiteral("money")) +
            section(f.industries, industryTable);
    html += QStringLiteral("</div><div class=\"col\">") + heading(QStringLiteral("涨幅榜")) +
            section(f.gainers, moverTable);
    html += QStringLiteral("</div><div class=\"col\">") + heading(QStringLiteral("跌幅榜")) +
            section(f.losers, moverTable) + QStringLiteral("</div></div>");

    html += QStringLiteral("<div class=\"row\"><div class=\"col\">") +
            heading(QStringLiteral("直播"), QStringLiteral("live")) + section(f.liveNews, newsList);
    html += QStringLiteral("</div><div class=\"col\">") +
            heading(QStringLiteral("订阅"), QStringLiteral("blog")) + section(f.feedItems, newsList);
    html += QStringLiteral("</div><div class=\"col\">") + heading(QStringLiteral("自选股")) +
            section(f.watchList, quoteTable) + QStringLiteral("</div></div>");
    return html + QStringLiteral("</body></html>");
}

StartLink ParseStartLink(const QUrl &url)
{
    if (url.scheme() != QLatin1String("tarsel"))
        return {};
    const QString path = url.path();
    // The path splits at its first slash, so tarsel:tab/live gives kind "tab" and value "live". A
    // value holding further slashes fails both checks below.
    const qsizetype slash = path.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return {};
    const QString kind = path.left(slash);
    const QString value = path.mid(slash + 1);
    if (kind == QLatin1String("stock") && sixDigits(value))
        return {StartLink::Stock, value};
    if (kind == QLatin1String("tab") && kTabs.contains(value))
        return {StartLink::Tab, value};
    return {};
}
