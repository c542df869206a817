#pragma once

// Registers the video panel for the "视频" left tab and installs Shell().closeVideoWindow.
// Call once at start-up, before the main window is built.
void RegisterVideoPanel();
