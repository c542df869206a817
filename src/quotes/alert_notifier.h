#pragma once

#include <QObject>
#include <QString>

#include <functional>

// Tells the user that an alert fired, outside the window. Tests give their own.
class AlertNotifier
{
public:
    virtual ~AlertNotifier() = default;
    virtual void Notify(const QString &title, const QString &body) = 0;
};

// A desktop notification through the freedesktop notification service on the session bus. The
// call does not wait: when no service answers (no bus, no service, an error reply), fallback gets
// the text instead (the tray's message).
class DesktopNotifier : public QObject, public AlertNotifier
{
    Q_OBJECT
public:
    using Fallback = std::function<void(const QString &title, const QString &body)>;
    explicit DesktopNotifier(Fallback fallback, QObject *parent = nullptr);

    void Notify(const QString &title, const QString &body) override;

private:
    Fallback m_fallback;
};
