#pragma once

#include <QString>

#include <array>
#include <optional>

// The screens: 1 to 9 ask Tencent's smartstock screening service, 10 asks the 591hx tools
// service which stocks a named private investor holds.
constexpr int kEyeScreenCount = 10;
constexpr int kEyeComboCount = 10;

// Name of a screen (1 to 10) as the result list shows it; empty for any other number.
QString EyeScreenName(int screen);

// What the screens panel has chosen: the text of each drop-down list (1 to 10 at [0] to [9]) and
// the checked rating-period option (1 to 3).
struct EyeChoices {
    std::array<QString, kEyeComboCount> combo;
    int radio = 1;
};

// A percent item ("3%") as a fraction (0.03); nothing when the rest is not a number.
std::optional<double> EyePercentItem(const QString &item);
// A deviation item ("-2") without its sign, as a fraction (0.02).
std::optional<double> EyeDeviationItem(const QString &item);

// The request address of screen 1 to 10 from the choices. Empty when a choice it needs is missing
// or not a number (a combo with nothing selected) and for screen 10 without a name.
QString EyeScreenAddress(int screen, const EyeChoices &choices);
