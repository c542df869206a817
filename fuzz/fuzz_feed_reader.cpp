// Feed bodies (RSS and the like) as the feed reader cuts them.
#include "feed_reader.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList parts = FuzzParts(data, size, 2);
    const QString &body = parts[0];
    const QStringList stored = parts[1].split(u'\n');
    // A fixed "now" keeps runs reproducible.
    static const QDateTime now(QDate(2024, 5, 6), QTime(7, 8, 9));

    for (const FeedEntry &e : ReadFeedItems(body, stored, now)) {
        // Entries whose link is already in the stored list are left out.
        FUZZ_CHECK(!stored.contains(e.link));
        FUZZ_CHECK(e.dt.isValid());
        (void)FeedTimeText(e.dt);
    }
    // Any text must still yield a valid date.
    FUZZ_CHECK(ParseFeedDate(parts[1], now).isValid());
    (void)TagText(body, QStringLiteral("title"));
    const QStringList split = SplitText(body, parts[1]);
    // An empty separator is skipped because every piece contains the empty string.
    if (!parts[1].isEmpty())
        for (const QString &piece : split)
            FUZZ_CHECK(!piece.contains(parts[1]));
    return 0;
}
