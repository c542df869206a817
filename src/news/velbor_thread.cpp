/*
 * Finds the analyst's intraday article for a day in the blog's article list, scans its text for
 * time-and-kind turning points and posts each one to a receiver. Execute runs the steps in order:
 * fetch the list, pick the article link by date, fetch its text, scan it. Text given at
 * construction skips the first three steps. Each marker becomes a TChartPoint whose text is the
 * time, sent with the marker's kind as parameter, and a stop request is checked before every post.
 */
#include "velbor_thread.h"

#include "blog_text.h"
#include "config.h"
#include "http_fetch.h"
#include "messages.h"
#include "records.h"

#include <QRegularExpression>
#include <QUrl>

namespace
{

// Kinds by what the match contains, tested in this order.
struct KindMark {
    const char16_t *text;
    int kind;
};
// A match ends in exactly one of these four texts, so the first hit decides the kind.
constexpr KindMark kKinds[] = {{u"1分钟高", 5}, {u"1分钟低", 6}, {u"5分钟高", 7}, {u"5分钟低", 8}};

} // namespace

QString VelborArticleListPath()
{
    // The analyst's blog id on the blog service.
    return QStringLiteral("/s/articlelist_velbor_0_1.html");
}

VelborDateForms VelborDates(QDate day)
{
    return VelborDateForms{QStringLiteral("%1月%2日")
                               .arg(day.month(), 2, 10, QLatin1Char('0'))
                               .arg(day.day(), 2, 10, QLatin1Char('0')),
                           QStringLiteral("%1月%2日").arg(day.month()).arg(day.day())};
}

QString FindVelborArticle(const QString &listPage, QDate day, const QString &base)
{
    // Without DotMatchesEverythingOption the title cannot span lines, and the link text must end
    // in the article marker.
    static const QRegularExpression link(
        QStringLiteral("<a[^>]*?href=\"(?<url>[^\"]*)\"[^>]*>(?<title>.*盘中同步分析提示)</a>"));
    const VelborDateForms dates = VelborDates(day);
    for (auto it = link.globalMatch(listPage); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString title = m.captured(u"title");
        // The first link in page order whose title holds either date form wins.
        if (title.contains(dates.plain) || title.contains(dates.padded))
            return QUrl(base).resolved(QUrl(m.captured(u"url"))).toString();
    }
    return QString();
}

std::vector<VelborMarker> ScanVelborMarkers(const QString &text)
{
    static const QRegularExpression point(QStringLiteral("(\\d+:\\d+[15]分钟[高低])"),
                                          QRegularExpression::DotMatchesEverythingOption);
    std::vector<VelborMarker> markers;
    for (auto it = point.globalMatch(text); it.hasNext();) {
        const QString match = it.next().captured(0);
        VelborMarker marker;
        // "9:45…" is 09:45; "10:30…" is 10:30.
        marker.time = match.startsWith(QLatin1Char('9')) ? QStringLiteral("0") + match.left(4) : match.left(5);
        for (const KindMark &k : kKinds) {
            if (match.contains(QStringView(k.text))) {
                marker.kind = k.kind;
                break;
            }
        }
        markers.push_back(marker);
    }
    return markers;
}

TVelborThread::TVelborThread(QObject *receiver, const QString &text, QDate today)
    : TThreadBase2(text), m_receiver(receiver), m_today(today)
{
}

void TVelborThread::Execute()
{
    if (FText.isEmpty()) {
        const QString base = TarselConfig::current().serviceBase(Service::AnalystBlog);
        const QString list = HttpGetText(ServiceUrl(Service::AnalystBlog, VelborArticleListPath()));
        // An invalid m_today falls back to the date at the time Execute runs, not the date when
        // the worker was built.
        const QString article = FindVelborArticle(list, m_today.isValid() ? m_today : QDate::currentDate(),
                                                  base + QLatin1Char('/'));
        // With no article for the day, or a stop request, the run ends without posting anything.
        if (article.isEmpty() || Terminated())
            return;
        FText = FetchBlogText(article);
    }
    for (const VelborMarker &m : ScanVelborMarkers(FText)) {
        if (Terminated())
            return;
        auto point = std::make_unique<TChartPoint>();
        point->Text = m.time;
        PostMessage(m_receiver, WM_BBD_DATA, m.kind, std::move(point));
    }
}
