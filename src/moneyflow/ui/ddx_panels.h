#pragma once

// Registers the DDX panel for "资金" and installs the snapshot viewer's shell entry ("盘后截图").
// Call once at start-up, before the main window is built.
void RegisterDdxPanel();
