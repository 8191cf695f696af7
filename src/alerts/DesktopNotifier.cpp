/*
 * Talks to the freedesktop notification service over D-Bus, using the bus connection given at
 * construction. IsAvailable checks that the service is running or can be started on demand. Notify
 * sends one Notify call and blocks for up to five seconds waiting for the id the service returns.
 * ProgramIcon supplies the icon, preferring the resource file over a theme name.
 */
#include "alerts/DesktopNotifier.h"

#include "platform/DataDirectory.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QStringList>
#include <QVariantMap>

namespace fs::alerts {

namespace {

// A notification service that does not answer in this time is not there.
constexpr int kCallTimeoutMs = 5000;
// Let the server decide how long a notification stays.
constexpr int kServerTimeout = -1;

} // namespace

QString ProgramIcon() {
    const std::string picture = ResourcePath("fundscorer.png");
    // Falls back to the icon's theme name when no resource file is found.
    return picture.empty() ? QStringLiteral("fundscorer") : QString::fromStdString(picture);
}

DesktopNotifier::DesktopNotifier(QDBusConnection bus) : bus_(std::move(bus)) {}

bool DesktopNotifier::IsAvailable() const {
    if (!bus_.isConnected() || bus_.interface() == nullptr) {
        return false;
    }
    const QString service = QString::fromLatin1(kNotificationService);
    if (bus_.interface()->isServiceRegistered(service).value()) {
        return true;
    }
    // A service that is not running yet can still be started by the bus on the first call, so it
    // counts as available when the bus lists it as activatable.
    const QDBusReply<QStringList> activatable = bus_.call(QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListActivatableNames")));
    return activatable.isValid() && activatable.value().contains(service);
}

std::optional<std::uint32_t> DesktopNotifier::Notify(const QString& title, const QString& body) const {
    if (!bus_.isConnected()) {
        return std::nullopt;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QString::fromLatin1(kNotificationService), QString::fromLatin1(kNotificationPath),
        QString::fromLatin1(kNotificationInterface), QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("fundscorer"));
    const QStringList actions = {QString::fromLatin1(kDefaultAction), QStringLiteral("查看")};
    // The arguments follow the order the Notify method takes them in: app name, 0 as replaces_id
    // so that a new notification opens, icon, summary, body, action pairs of key and label, hints
    // and the expiry timeout.
    call << QStringLiteral("基金打分器") << 0u << ProgramIcon() << title << body << actions << hints
         << kServerTimeout;
    // A timeout or an error reply gives nullopt instead of an id.
    const QDBusReply<uint> reply = bus_.call(call, QDBus::Block, kCallTimeoutMs);
    if (!reply.isValid()) {
        return std::nullopt;
    }
    return reply.value();
}

} // namespace fs::alerts
