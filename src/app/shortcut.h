#pragma once

#include <QString>

// A shortcut value as stored in setting 44: the virtual-key code in the low byte plus
// 0x2000 for Shift, 0x4000 for Ctrl and 0x8000 for Alt ("ALT+N" is 0x804E).
constexpr int kShortcutShift = 0x2000;
constexpr int kShortcutCtrl = 0x4000;
constexpr int kShortcutAlt = 0x8000;

// Parses texts such as "ALT+N", "Ctrl+Shift+F5"; 0 when the text names no key.
int ShortcutFromText(const QString &text);
// "Alt+N" for 0x804E; empty for 0.
QString ShortcutToText(int shortcut);

inline int ShortcutKey(int shortcut)
{
    return shortcut & 0xFF;
}

// The hot-key flags of a shortcut's modifiers: Alt 1, Ctrl 2, Shift 4.
enum HotKeyFlag { HotKeyAlt = 1, HotKeyCtrl = 2, HotKeyShift = 4 };
int HotKeyModifierFlags(int shortcut);

// Between shortcut values and Qt key combinations (the hot-key entry of the settings dialog).
int ShortcutFromQtKey(int qtKeyCombination);
int QtKeyFromShortcut(int shortcut);
