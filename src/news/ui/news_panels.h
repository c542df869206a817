#pragma once

// Registers the live-news panel for the main tab "直播" (built with the main window) and installs
// Shell().showBlogComments. Call once at start-up, before the main window is built.
void RegisterNewsPanel();
