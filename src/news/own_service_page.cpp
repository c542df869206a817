/*
 * Builds the self-contained page that a pane of the program's own web service shows in place of
 * that service's page. It puts the title and purpose first, then one of two explanations chosen by
 * whether an address was set, then the retry and health links.
 */
#include "own_service_page.h"

namespace
{

const char *kStyle = "body{font-family:sans-serif;font-size:13px;margin:12px;color:#333;background:#fff}"
                     "h1{font-size:15px;margin:0 0 8px}.why{color:#a40}.hint{color:#666}"
                     "a.button{display:inline-block;padding:3px 14px;border:1px solid #999;border-radius:3px;"
                     "background:#f2f2f2;color:#222;text-decoration:none;margin-right:12px}"
                     "code{background:#f4f4f4;padding:0 3px}";

} // namespace

QString OwnServiceNoticeHtml(const OwnServicePane &pane, const QString &address, const QString &why)
{
    // All three values go into one arg call. That way %1 fills both the title tag and the heading,
    // and a percent sign inside the escaped texts is never taken for a later placeholder.
    QString html = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title>"
                                  "<style>%2</style></head><body><h1>%1</h1><p>%3</p>")
                       .arg(pane.title.toHtmlEscaped(), QLatin1String(kStyle), pane.purpose.toHtmlEscaped());
    if (address.isEmpty()) {
        html += QStringLiteral(
            "<p class=\"why\">这一页来自 Tarsel 自己的网络服务，但没有设置这个服务，所以这里是空的。</p>"
            "<p class=\"hint\">有这样的服务时，在 tarsel.ini 的 <code>[Web]</code> 里写上 "
            "<code>OwnService=</code> 它的地址（以 /1/ 结尾），然后重新启动 Tarsel。</p>");
    } else {
        // An empty reason is shown as 无法打开, and the failed address follows as the hint line.
        html +=
            QStringLiteral("<p class=\"why\">Tarsel 自己的网络服务没有回应：%1</p><p class=\"hint\">%2</p>")
                .arg((why.isEmpty() ? QStringLiteral("无法打开") : why).toHtmlEscaped(),
                     address.toHtmlEscaped());
    }
    html += QStringLiteral("<p><a class=\"button\" href=\"tarsel:retry\">重试</a>"
                           "<a href=\"tarsel:health\">数据源状态</a></p></body></html>");
    return html;
}

OwnServicePane InsiderPane()
{
    return {QStringLiteral("内参"), QStringLiteral("内参页汇集服务整理的市场内参和要闻。")};
}

OwnServicePane GoodNewsPane()
{
    return {QStringLiteral("市场传闻 · 精选报告 · 高级资料"),
            QStringLiteral("这一页按类别列出市场传闻、精选研究报告和高级资料，也可以按股票代码查询。")};
}

OwnServicePane VideoPane()
{
    return {QStringLiteral("视频"), QStringLiteral("视频页播放财经电视和电台，频道在“电台”菜单里选。")};
}
