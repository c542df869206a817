#pragma once

// Registers the reports panel for the main tab "报告". Call once before the main window is built.
void RegisterReportPanel();
