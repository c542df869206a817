#pragma once

// Registers the BBD charts panel for the main tab "TarselK". Call once before the main window
// is built.
void RegisterBbdPanel();
