#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>

// Desktop notifications through the freedesktop notification service
// (org.freedesktop.Notifications) on the session bus.
namespace fs::alerts {

inline constexpr const char* kNotificationService = "org.freedesktop.Notifications";
inline constexpr const char* kNotificationPath = "/org/freedesktop/Notifications";
inline constexpr const char* kNotificationInterface = "org.freedesktop.Notifications";
// The action a click on the notification's body invokes.
inline constexpr const char* kDefaultAction = "default";

// The program's icon: the shipped picture's path when it is found, else the
// icon name the desktop file installs.
QString ProgramIcon();

class DesktopNotifier {
public:
    explicit DesktopNotifier(QDBusConnection bus = QDBusConnection::sessionBus());

    // True when a notification service runs (or can be started) on the bus.
    bool IsAvailable() const;

    // Shows one notification with a click action; its id, or nothing when
    // no service took it. Blocks for at most a few seconds.
    std::optional<std::uint32_t> Notify(const QString& title, const QString& body) const;

private:
    QDBusConnection bus_;
};

} // namespace fs::alerts
