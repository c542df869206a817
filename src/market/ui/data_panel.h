#pragma once

// Registers the market-data panel for "数据". Call once at start-up, before the main window is built.
void RegisterDataPanel();
