/*
 * Builds the program's shared icon list from compiled-in resources and supplies the separate
 * application icon. kPictures records what each index of the shared list shows.
 * LoadSharedImageList reads one picture per table row, in row order, from :/icons/NN.png and hands
 * the whole list to ImageList::shared(), so position i in that list is row i of the table. The
 * static_assert keeps the table at exactly 46 rows.
 */
#include "app_icons.h"

#include "image_list.h"

#include <QList>

namespace
{

// The shared image list, by index: Tango icon name (public domain, from the tango-icon-theme
// package, copied into icons/NN.png) and what the picture stands for.
struct Picture {
    // Icon theme name the picture was copied from; no code here reads it.
    const char *tangoName;
    // What the picture stands for where it is used; also only a record, never read.
    const char *meaning;
};
// Row order is the icon index: moving a row changes which picture every index shows.
constexpr Picture kPictures[] = {
    {"go-up", "page up"},                                     // 0
    {"list-add", "add"},                                      // 1
    {"go-first", "left pane shown (click hides it)"},         // 2
    {"go-last", "left pane hidden (click shows it)"},         // 3
    {"internet-news-reader", "blog channel root"},            // 4
    {"network-receive", "RSS feed"},                          // 5
    {"emblem-favorite", "favourites root"},                   // 6
    {"edit-delete", "delete"},                                // 7
    {"edit-clear", "clear"},                                  // 8
    {"folder", "folder"},                                     // 9
    {"x-office-spreadsheet", "market data tab"},              // 10
    {"document-properties", "properties"},                    // 11
    {"system-search", "magnifier, search results root"},      // 12
    {"folder-open", "open folder"},                           // 13
    {"preferences-system", "settings"},                       // 14
    {"x-office-document", "reports tab"},                     // 15
    {"accessories-calculator", "money-flow (DDX) tab"},       // 16
    {"folder-saved-search", "stock-pool tab"},                // 17
    {"edit-find", "search tab"},                              // 18
    {"internet-group-chat", "vad tab"},                       // 19
    {"go-previous", "back"},                                  // 20
    {"go-next", "forward"},                                   // 21
    {"utilities-system-monitor", "TarselK (BBD charts) tab"}, // 22
    {"edit-find-replace", "screens tab"},                     // 23
    {"document-save", "save"},                                // 24
    {"edit-copy", "copy"},                                    // 25
    {"edit-paste", "paste"},                                  // 26
    {"internet-web-browser", "browser tab, home page"},       // 27
    {"go-home", "home"},                                      // 28
    {"audio-input-microphone", "live-news tab"},              // 29
    {"help-browser", "help"},                                 // 30
    {"mail-message-new", "message"},                          // 31
    {"media-playback-start", "play"},                         // 32
    {"media-playback-stop", "stop"},                          // 33
    {"camera-video", "video"},                                // 34
    {"audio-x-generic", "radio"},                             // 35
    {"face-smile", "开心一刻"},                               // 36
    {"face-grin", "sponsorship"},                             // 37
    {"view-refresh", "latest, refresh"},                      // 38
    {"dialog-information", "information"},                    // 39
    {"dialog-warning", "warning"},                            // 40
    {"x-office-calendar", "calendar, dates"},                 // 41
    {"text-x-generic", "text"},                               // 42
    {"camera-photo", "after-hours snapshot"},                 // 43
    {"x-office-presentation", "quote sites"},                 // 44
    {"text-html", "web page"},                                // 45
};
// Adding or dropping a row without updating this count, the count in the header and the numbered
// files fails to compile.
static_assert(std::size(kPictures) == 46);

} // namespace

// Only the table's length drives the loop; the names and meanings never reach the icons.
void LoadSharedImageList()
{
    // Each entry point registers the resource bundle itself, so either function may be called
    // first.
    Q_INIT_RESOURCE(app_icons);
    QList<QIcon> icons;
    for (int i = 0; i < int(std::size(kPictures)); ++i)
        icons.append(QIcon(QStringLiteral(":/icons/%1.png").arg(i, 2, 10, QLatin1Char('0'))));
    // One call hands over the full list, so the list's positions match the table's indices.
    ImageList::shared().setIcons(icons);
}

QIcon AppIcon()
{
    Q_INIT_RESOURCE(app_icons);
    // A picture of its own, outside the numbered list, so it takes no index in the shared list.
    return QIcon(QStringLiteral(":/icons/tarsel.png"));
}
