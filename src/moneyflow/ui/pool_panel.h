#pragma once

// Registers the stock-pool panel for the main tab "股票池". Call once before the main window is built.
void RegisterPoolPanel();
