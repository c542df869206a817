/*
 * Sends a desktop notification over D-Bus without waiting, and calls the fallback when there is no
 * bus or the call ends in an error.
 */
#include "alert_notifier.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace
{
// Expiry timeout of each notification, in milliseconds.
constexpr int kExpireMs = 10000;
}

DesktopNotifier::DesktopNotifier(Fallback fallback, QObject *parent)
    : QObject(parent), m_fallback(std::move(fallback))
{
}

void DesktopNotifier::Notify(const QString &title, const QString &body)
{
    // Captures copies, so the fallback still works inside the reply handler after Notify has
    // returned.
    const auto fallBack = [fallback = m_fallback, title, body] {
        if (fallback)
            fallback(title, body);
    };
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        fallBack();
        return;
    }
    // Notify's arguments in the specification's order: application name, replaced id 0 for a new
    // notification, no icon, summary, body, no actions, no hints, timeout.
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // Servers may read the body as markup; names come from quote servers, so they are escaped.
    call << QCoreApplication::applicationName() << uint(0) << QString() << title << body.toHtmlEscaped()
         << QStringList() << QVariantMap() << kExpireMs;
    // The watcher is parented to this, so it goes away with the notifier even when no reply comes.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [watcher, fallBack] {
        if (watcher->isError())
            fallBack();
        watcher->deleteLater();
    });
}
