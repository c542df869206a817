#pragma once

#include <QPalette>

// The palette base recoloured: every colour's hue turned by hueOffset degrees (0 to 360) and its
// saturation scaled by saturation percent (-100 grey to +100 twice as vivid). 0, 0 gives base.
QPalette RecolourPalette(const QPalette &base, int saturation, int hueOffset);

// Applies saturation and hue offset to every open window at once, from the style's own palette.
void ApplySkinColour(int saturation, int hueOffset);
int CurrentSkinSaturation();
int CurrentSkinHueOffset();
