#pragma once

// Registers the web panels with the main window and installs the shell's entries into the home
// browser. Call once at start-up, before the main window is built:
//  - "浏览" (MainTab::Browse): the home browser panel, built with the window;
//  - "vad" (MainTab::Vad): TFrameGoodNews;
//  - "内参" (LeftTab::Insider): a plain page pane on "TarselCan.aspx" whose new windows open in
//    the home browser through GetWeb, which also switches to "浏览";
//  - Shell().homeBrowser and Shell().navigateHome.
void RegisterWebPanels();
