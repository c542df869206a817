/*
 * Maps a page of the program's own service, given as a page name and query, to a public eastmoney
 * page. qgqp.aspx with a six-digit s maps to that stock's lhb page, dated when d holds a date;
 * agencyranking.aspx maps to a search for s.
 */
#include "public_detail.h"

#include <QDate>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace
{

QDate dateOf(const QString &text)
{
    for (const char *format : {"yyyy-MM-dd", "yyyy/M/d", "yyyyMMdd", "yyyy-M-d"}) {
        // Only the first ten characters are tried, so anything after the date is ignored. The
        // formats are tried in order, and the first valid one wins.
        const QDate d = QDate::fromString(text.left(10).trimmed(), QLatin1String(format));
        if (d.isValid())
            return d;
    }
    return {};
}

} // namespace

QString PublicDetailAddress(const QString &ownServicePage)
{
    const qsizetype q = ownServicePage.indexOf(QLatin1Char('?'));
    // Without '?' there is neither page name nor query, so no address is given.
    if (q < 0)
        return QString();
    const QString page = ownServicePage.left(q).toLower();
    const QUrlQuery query(ownServicePage.mid(q + 1));
    const QString s = query.queryItemValue(QStringLiteral("s"), QUrl::FullyDecoded).trimmed();
    if (page == QLatin1String("qgqp.aspx")) {
        static const QRegularExpression code(QStringLiteral("^\\d{6}$"));
        if (!code.match(s).hasMatch())
            return QString();
        const QDate day = dateOf(query.queryItemValue(QStringLiteral("d"), QUrl::FullyDecoded));
        if (day.isValid())
            return QStringLiteral("https://data.eastmoney.com/stock/lhb,%1,%2.html")
                .arg(day.toString(QStringLiteral("yyyy-MM-dd")), s);
        return QStringLiteral("https://data.eastmoney.com/stock/lhb/%1.html").arg(s);
    }
    if (page == QLatin1String("agencyranking.aspx") && !s.isEmpty())
        return QStringLiteral("https://so.eastmoney.com/web/s?keyword=") +
               QString::fromLatin1(QUrl::toPercentEncoding(s));
    return QString();
}
