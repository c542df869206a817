// The own service's expert playlist and rumours, feed checks, and Internet Shortcut files.
#include "favorites_ie.h"
#include "feed_check.h"
#include "fuzz_support.h"
#include "playlist_reply.h"
#include "search_html.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = FuzzText(data, size);
    const PlaylistReply playlist = ReadPlaylistReply(text);
    if (!playlist.valid)
        FUZZ_CHECK(playlist.entries.empty() && !playlist.watchOn);

    // Rumours are shown in the search page: nothing in them may open a tag of its own.
    if (const std::optional<QString> block = SearchRumourBlock(text))
        FUZZ_CHECK(!block->contains(QLatin1String("<script"), Qt::CaseInsensitive) &&
                   !block->contains(QLatin1String("<img"), Qt::CaseInsensitive));

    (void)LooksLikeFeed(text);
    (void)ShortcutUrl(text);
    return 0;
}
