#pragma once

// Registers the screens panel for the main tab "选股". Call once before the main window is built.
void RegisterEyePanel();
