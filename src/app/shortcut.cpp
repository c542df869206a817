/*
 * Converts hot keys between three forms: text such as "ALT+N", the stored shortcut value, and Qt
 * key combinations. It also derives the modifier flags used to register the hot key. Every
 * conversion uses the same key set: letters and digits map to their ASCII codes, F1 to F24 map to
 * 0x70 to 0x87, and a few more keys come from the named table. Any key outside this set converts
 * to 0 or to empty text.
 */
#include "shortcut.h"

#include <QStringList>

namespace
{

// Virtual-key codes of the keys a hot key may use besides letters and digits.
struct NamedKey {
    const char *name;
    int vk;
    int qt;
};
// All four conversions read this one table, so a key added here becomes known to every one of
// them.
constexpr NamedKey kNamedKeys[] = {
    {"SPACE", 0x20, Qt::Key_Space}, {"PGUP", 0x21, Qt::Key_PageUp}, {"PGDN", 0x22, Qt::Key_PageDown},
    {"END", 0x23, Qt::Key_End},     {"HOME", 0x24, Qt::Key_Home},   {"LEFT", 0x25, Qt::Key_Left},
    {"UP", 0x26, Qt::Key_Up},       {"RIGHT", 0x27, Qt::Key_Right}, {"DOWN", 0x28, Qt::Key_Down},
    {"INS", 0x2D, Qt::Key_Insert},  {"DEL", 0x2E, Qt::Key_Delete},
};

// For example, "F5" gives 0x70 + 4 = 0x74. "F0" and "F25" fail the range check, are not in the
// table either, and give 0.
int vkFromName(const QString &name)
{
    if (name.size() == 1) {
        const QChar c = name.at(0);
        if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
            (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            return c.unicode();
    }
    if (name.size() >= 2 && name.at(0) == QLatin1Char('F')) {
        bool ok = false;
        const int n = name.mid(1).toInt(&ok);
        if (ok && n >= 1 && n <= 24)
            return 0x70 + n - 1;
    }
    for (const NamedKey &k : kNamedKeys) {
        if (name == QLatin1String(k.name))
            return k.vk;
    }
    return 0;
}

QString nameFromVk(int vk)
{
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))
        return QString(QChar(vk));
    // 0x87 is 0x70 + 23, which is F24.
    if (vk >= 0x70 && vk <= 0x87)
        return QStringLiteral("F%1").arg(vk - 0x70 + 1);
    for (const NamedKey &k : kNamedKeys) {
        if (vk == k.vk)
            return QString::fromLatin1(k.name);
    }
    return QString();
}

} // namespace

int ShortcutFromText(const QString &text)
{
    int mods = 0;
    int vk = 0;
    // The text is upper-cased first, so "ctrl+shift+f5" parses too. Each part that is not a
    // modifier replaces vk, so the last key named wins, and an unknown last part sets vk back to
    // 0. For example, "Ctrl+Shift+F5" gives the modifiers 0x6000 plus the key 0x74, which is
    // 0x6074.
    const QStringList parts = text.toUpper().split(QLatin1Char('+'), Qt::SkipEmptyParts);
    for (const QString &raw : parts) {
        const QString part = raw.trimmed();
        if (part == QLatin1String("ALT"))
            mods |= kShortcutAlt;
        else if (part == QLatin1String("CTRL"))
            mods |= kShortcutCtrl;
        else if (part == QLatin1String("SHIFT"))
            mods |= kShortcutShift;
        else
            vk = vkFromName(part);
    }
    // Modifiers without a key give 0, so "ALT+" is not a shortcut.
    return vk ? (vk | mods) : 0;
}

QString ShortcutToText(int shortcut)
{
    // A value whose key byte names no known key gives empty text, whatever modifiers it carries.
    // Otherwise the modifiers are always written in the order Shift, Ctrl, Alt.
    const QString key = nameFromVk(ShortcutKey(shortcut));
    if (key.isEmpty())
        return QString();
    QString text;
    if (shortcut & kShortcutShift)
        text += QStringLiteral("Shift+");
    if (shortcut & kShortcutCtrl)
        text += QStringLiteral("Ctrl+");
    if (shortcut & kShortcutAlt)
        text += QStringLiteral("Alt+");
    return text + key;
}

int HotKeyModifierFlags(int shortcut)
{
    int flags = 0;
    if (shortcut & kShortcutAlt)
        flags |= HotKeyAlt;
    if (shortcut & kShortcutCtrl)
        flags |= HotKeyCtrl;
    if (shortcut & kShortcutShift)
        flags |= HotKeyShift;
    return flags;
}

int ShortcutFromQtKey(int combination)
{
    // Removing the modifier bits leaves only the Qt key code.
    const int key = combination & ~int(Qt::KeyboardModifierMask);
    int vk = 0;
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        vk = key; // Qt's codes for these are their ASCII upper-case codes, like the virtual keys
    else if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        vk = 0x70 + (key - Qt::Key_F1);
    else
        for (const NamedKey &k : kNamedKeys)
            if (k.qt == key)
                vk = k.vk;
    if (!vk)
        return 0;
    int mods = 0;
    if (combination & Qt::ShiftModifier)
        mods |= kShortcutShift;
    if (combination & Qt::ControlModifier)
        mods |= kShortcutCtrl;
    if (combination & Qt::AltModifier)
        mods |= kShortcutAlt;
    return vk | mods;
}

// This is the inverse of ShortcutFromQtKey. A key byte outside the known set gives 0 even when
// modifier bits are set.
int QtKeyFromShortcut(int shortcut)
{
    const int vk = ShortcutKey(shortcut);
    int key = 0;
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))
        key = vk;
    else if (vk >= 0x70 && vk <= 0x87)
        key = Qt::Key_F1 + (vk - 0x70);
    else
        for (const NamedKey &k : kNamedKeys)
            if (k.vk == vk)
                key = k.qt;
    if (!key)
        return 0;
    if (shortcut & kShortcutShift)
        key |= Qt::ShiftModifier;
    if (shortcut & kShortcutCtrl)
        key |= Qt::ControlModifier;
    if (shortcut & kShortcutAlt)
        key |= Qt::AltModifier;
    return key;
}
