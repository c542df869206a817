#pragma once

// The application title: window caption and the name a second instance looks for.
inline constexpr const char kAppTitle[] = "Tarsel5.3";
