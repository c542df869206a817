#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

// The system-wide hot key of the main window, grabbed on the X11 root window. Where there is no
// X11 (Wayland, offscreen) registering fails, which the program tolerates.
class GlobalHotKey : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    explicit GlobalHotKey(QObject *parent = nullptr);
    ~GlobalHotKey() override;

    // Makes the shortcut value the hot key; false when the system refuses it (taken, no X11).
    bool registerShortcut(int shortcut);
    void unregisterShortcut();
    bool isRegistered() const { return m_keycode != 0; }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

Q_SIGNALS:
    void activated();

private:
    unsigned m_keycode = 0;
    unsigned m_modifiers = 0;
};
