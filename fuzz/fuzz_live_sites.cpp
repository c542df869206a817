// The six live-broadcast sites' list pages, and the addresses their rows open.
#include "fuzz_support.h"
#include "live_sites.h"

#include <QUrl>

namespace
{

// The browser pane may only be sent to the web: http or https, nothing else.
bool opensOnlyWeb(const QString &address)
{
    if (address.isEmpty())
        return true;
    const QString scheme = QUrl(address).scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList parts = FuzzParts(data, size, 2);
    const QString &body = parts[0];
    for (int index = 1; index <= 6; ++index) {
        const TLiveSite *site = LiveSite(index);
        FUZZ_CHECK(site);
        for (const LiveItem &item : ReadLiveItems(body, *site, QDateTime(QDate(2024, 6, 1), QTime(12, 0)))) {
            const QString address = LiveRowAddress(QString::fromUtf8(site->author), item.url);
            FUZZ_CHECK(opensOnlyWeb(address));
        }
        const QString address = LiveRowAddress(QString::fromUtf8(site->author), parts[1]);
        FUZZ_CHECK(opensOnlyWeb(address));
    }
    return 0;
}
