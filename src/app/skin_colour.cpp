/*
 * Recolours the style's standard palette by a hue turn and a saturation scale and installs it for
 * the whole application. It keeps the last values applied so that the settings dialog can read
 * them back. gApplying makes a nested call return at once while the palette is being installed.
 */
#include "skin_colour.h"

#include <QApplication>
#include <QStyle>

#include <algorithm>

namespace
{
int gSaturation = 0;
int gHueOffset = 0;
bool gApplying = false;
} // namespace

QPalette RecolourPalette(const QPalette &base, int saturation, int hueOffset)
{
    // For example, a hue of 360 with a saturation of 0 returns base untouched.
    if (saturation == 0 && hueOffset % 360 == 0)
        return base;
    QPalette out = base;
    // A saturation of -100 gives a scale of 0, which is fully grey, and +50 gives 1.5.
    const double scale = 1.0 + std::clamp(saturation, -100, 100) / 100.0;
    for (int g = 0; g < QPalette::NColorGroups; ++g) {
        const auto group = QPalette::ColorGroup(g);
        for (int r = 0; r < QPalette::NColorRoles; ++r) {
            const auto role = QPalette::ColorRole(r);
            if (role == QPalette::NoRole)
                continue;
            QColor c = base.color(group, role).toHsv();
            int h = c.hsvHue();
            int s = c.hsvSaturation();
            if (h < 0) // grey: no hue of its own
                h = 0;
            // Raising the saturation gives greys a faint tint, so that the hue turn shows on them.
            const int tint = s == 0 && saturation > 0 ? saturation / 4 : int(s * scale);
            c.setHsv((h + hueOffset) % 360, std::clamp(tint, 0, 255), c.value(), c.alpha());
            out.setColor(group, role, c);
        }
    }
    return out;
}

void ApplySkinColour(int saturation, int hueOffset)
{
    // Setting the palette can come back here. The guard stops that nested call, and the function
    // does nothing when there is no application object.
    if (gApplying || !qApp)
        return;
    gApplying = true;
    gSaturation = saturation;
    gHueOffset = hueOffset;
    QApplication::setPalette(
        RecolourPalette(QApplication::style()->standardPalette(), saturation, hueOffset));
    gApplying = false;
}

int CurrentSkinSaturation()
{
    return gSaturation;
}

int CurrentSkinHueOffset()
{
    return gHueOffset;
}
