#include "web_addresses.h"

#include "config.h"
#include "url_encode.h"

#include <QUrl>

QString GoodNewsAddress(int pageType, const QString &code)
{
    return SiteUrl(QStringLiteral("Message.htm?type=%1&code=%2").arg(QString::number(pageType), code));
}

QString LookAddress(const QString &searchText)
{
    if (!HasOwnService())
        return QString();
    const QString text = searchText.isEmpty() ? QStringLiteral("^_^") : searchText;
    // The text is one query value: "&", "=", "+" and "#" in it are encoded too, so that "AT&T"
    // stays one search instead of becoming two parameters.
    return UrlEncode(SiteUrl(QStringLiteral("Look.aspx?S="))) +
           QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString InsiderAddress()
{
    return SiteUrl(QStringLiteral("TarselCan.aspx"));
}

QString HomePageAddress()
{
    return TarselConfig::current().publicSiteRoot + QStringLiteral("nn.htm");
}
