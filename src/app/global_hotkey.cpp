/*
 * Turns a shortcut value into an X11 key grab on the root window and reports presses of it.
 * registerShortcut maps the key to a keysym, then to the first matching keycode, and grabs it with
 * its Alt/Ctrl/Shift mask under every lock combination. nativeEventFilter is installed on the
 * application at construction and checks key presses against the stored keycode and modifiers,
 * emitting activated on a match. A nonzero m_keycode marks a live grab, which unregisterShortcut
 * releases.
 */
#include "global_hotkey.h"

#include "shortcut.h"

#include <QGuiApplication>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <X11/keysym.h>

namespace
{

// Null when there is no application or the platform is not X11, and registering then fails.
xcb_connection_t *connection()
{
    auto *x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootWindow(xcb_connection_t *c)
{
    const xcb_setup_t *setup = xcb_get_setup(c);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    // Returns 0 when the setup lists no screen. Only the first screen's root window is used.
    return it.rem ? it.data->root : 0;
}

// The X keysym of a virtual-key code.
xcb_keysym_t keysymOf(int vk)
{
    // Letters map to lower-case keysyms, so 'N' (0x4E) gives XK_a + 13, which is XK_n.
    if (vk >= 'A' && vk <= 'Z')
        return XK_a + (vk - 'A');
    if (vk >= '0' && vk <= '9')
        return XK_0 + (vk - '0');
    // 0x70 to 0x87 map to F1 to F24; for example, 0x72 gives XK_F3.
    if (vk >= 0x70 && vk <= 0x87)
        return XK_F1 + (vk - 0x70);
    switch (vk) {
    case 0x20:
        return XK_space;
    case 0x21:
        return XK_Prior;
    case 0x22:
        return XK_Next;
    case 0x23:
        return XK_End;
    case 0x24:
        return XK_Home;
    case 0x25:
        return XK_Left;
    case 0x26:
        return XK_Up;
    case 0x27:
        return XK_Right;
    case 0x28:
        return XK_Down;
    case 0x2D:
        return XK_Insert;
    case 0x2E:
        return XK_Delete;
    default:
        // 0 marks an unsupported key, and registerShortcut then returns false.
        return 0;
    }
}

// Caps Lock and Num Lock must not stop the hot key, so each combination of them is grabbed too.
constexpr uint16_t kLockMasks[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};

} // namespace

GlobalHotKey::GlobalHotKey(QObject *parent) : QObject(parent)
{
    if (qApp)
        qApp->installNativeEventFilter(this);
}

GlobalHotKey::~GlobalHotKey()
{
    unregisterShortcut();
    if (qApp)
        qApp->removeNativeEventFilter(this);
}

bool GlobalHotKey::registerShortcut(int shortcut)
{
    // Any earlier grab is released first, so a failed registration leaves no hot key at all.
    unregisterShortcut();
    xcb_connection_t *c = connection();
    const xcb_keysym_t sym = keysymOf(ShortcutKey(shortcut));
    if (!c || !sym)
        return false;
    xcb_key_symbols_t *symbols = xcb_key_symbols_alloc(c);
    xcb_keycode_t *codes = xcb_key_symbols_get_keycode(symbols, sym);
    // Only the first keycode that produces the keysym is grabbed.
    const xcb_keycode_t code = codes ? codes[0] : 0;
    free(codes);
    xcb_key_symbols_free(symbols);
    if (!code)
        return false;

    const int flags = HotKeyModifierFlags(shortcut);
    uint16_t mods = 0;
    if (flags & HotKeyAlt)
        mods |= XCB_MOD_MASK_1;
    if (flags & HotKeyCtrl)
        mods |= XCB_MOD_MASK_CONTROL;
    if (flags & HotKeyShift)
        mods |= XCB_MOD_MASK_SHIFT;

    const xcb_window_t root = rootWindow(c);
    bool ok = true;
    for (uint16_t lock : kLockMasks) {
        // A checked request makes each refusal visible, for example a combination that another
        // client already holds.
        xcb_void_cookie_t cookie =
            xcb_grab_key_checked(c, 1, root, mods | lock, code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        if (xcb_generic_error_t *error = xcb_request_check(c, cookie)) {
            free(error);
            ok = false;
        }
    }
    // A partial success is undone: every lock variant is ungrabbed, including the ones that
    // succeeded.
    if (!ok) {
        for (uint16_t lock : kLockMasks)
            xcb_ungrab_key(c, code, root, mods | lock);
        xcb_flush(c);
        return false;
    }
    xcb_flush(c);
    m_keycode = code;
    m_modifiers = mods;
    return true;
}

void GlobalHotKey::unregisterShortcut()
{
    if (!m_keycode)
        return;
    if (xcb_connection_t *c = connection()) {
        const xcb_window_t root = rootWindow(c);
        for (uint16_t lock : kLockMasks)
            xcb_ungrab_key(c, xcb_keycode_t(m_keycode), root, uint16_t(m_modifiers | lock));
        xcb_flush(c);
    }
    m_keycode = 0;
    m_modifiers = 0;
}

bool GlobalHotKey::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (!m_keycode || eventType != "xcb_generic_event_t")
        return false;
    auto *event = static_cast<xcb_generic_event_t *>(message);
    // The high bit marks events sent by another client. Masking it off lets those presses count as
    // well.
    if ((event->response_type & ~0x80) != XCB_KEY_PRESS)
        return false;
    auto *press = reinterpret_cast<xcb_key_press_event_t *>(event);
    const uint16_t relevant = XCB_MOD_MASK_1 | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT;
    // Only the Alt, Ctrl and Shift bits are compared, so the Caps Lock and Num Lock state never
    // prevents a match.
    if (press->detail == m_keycode && (press->state & relevant) == m_modifiers) {
        Q_EMIT activated();
        // Returning true consumes the press, so Qt does not deliver it any further.
        return true;
    }
    return false;
}
