#pragma once

// Class numbers of the ReportTitle rows that hold settings. The value of a setting is its Width,
// except the quote-site addresses, whose value is the Name.
namespace SettingClass
{
enum Value : int {
    ExpertFlag = -1,     // one row per expert of the live-news panel: Name = expert, Width 1 = subscribed
    SourceAnswered = -2, // one row per panel kind: Name = "<kind>=<source that answered last>"
    StockDirectory = -3, // one row: Name = the last good code directory, Width = when (s since 1970)

    LeftPaneWidth = 20,  // pixels; update only
    TrayIconShown = 21,  // 1 yes, 0 no; update only
    SkinSaturation = 22, // -100 .. 100; update only
    SkinHueOffset = 23,  // 0 .. 360; update only

    QuoteSiteDzh = 30, // address in Name
    QuoteSiteThs = 31, // address in Name

    TvTop = 33, // TV window position; update only
    TvLeft = 34,
    TvHeight = 35,
    TvWidth = 36,

    PopupsEnabled = 37, // new-message pop-ups: 1 on, 0 off

    MessageAutoShrink = 41, // 1 = the message window shrinks by itself
    MessageNotOnTop = 42,   // 1 = the message window is not kept in front
    MessageAlpha = 43,      // message window opacity, 0 .. 255
    HotKey = 44,            // global hot key as a shortcut value (modifier bits | key)

    MessageTop = 45,
    MessageLeft = 46,
    MessageHeight = 47,
    MessageWidth = 48,
};
} // namespace SettingClass
