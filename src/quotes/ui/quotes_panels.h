#pragma once

// Registers the watch-list panel for the left tab "自选股" and the hook that pauses and resumes
// its quote worker when that tab is hidden or shown. Call once before the main window is built.
void RegisterQuotesPanels();

// Starts the one-shot load of the stock-code directory (StockNames). Call once at window creation,
// before the panels are built.
void StartStockCodeDirectory();
