#pragma once

#include <atomic>

// Whether new-message pop-ups are shown (setting 37); read by the blog watchers.
extern std::atomic<bool> PopupEnabled;
// The switch that the blog playlist reply may turn off; on at window creation.
extern std::atomic<bool> BlogWatchOn;
