// Chromium's and Chrome's Bookmarks JSON read into favourites folders.
#include "favorites_browsers.h"
#include "fuzz_support.h"

namespace
{

void checkTree(const QList<FavoriteEntry> &entries)
{
    for (const FavoriteEntry &e : entries) {
        // Only folders hold entries; a bookmark is a leaf with its address.
        FUZZ_CHECK(e.folder || e.children.isEmpty());
        checkTree(e.children);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QString error;
    const QList<FavoriteEntry> entries = ChromeBookmarksFromJson(FuzzBytes(data, size), &error);
    // A reply that is no bookmarks file says so and gives nothing.
    FUZZ_CHECK(error.isEmpty() || entries.isEmpty());
    checkTree(entries);
    return 0;
}
