#pragma once

// Registers the search panel for the main tab "搜索" and makes it the target of every panel's
// "搜索" command. Call once before the main window is built.
void RegisterSearchPanel();
