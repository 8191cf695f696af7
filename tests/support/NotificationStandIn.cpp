// A stand-in for the desktop's notification service, for the alert tests and
// for trying alerts by hand without a desktop. Run it under a private session
// bus:
//
//     dbus-run-session -- fundscorer-notification-standin
//
// It takes the name org.freedesktop.Notifications, prints "BUS <address>"
// once it has, then one line per notification it is sent:
// "NOTIFY <id> <app> <icon> <title> <body> <actions> <desktop-entry>",
// tab-separated, line breaks in the body shown as "\n". A line "click <id>"
// on its standard input clicks that notification (ActionInvoked "default").

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QObject>
#include <QSocketNotifier>
#include <QStringList>
#include <QVariantMap>

#include <cstdio>
#include <unistd.h>

namespace {

class StandIn : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public Q_SLOTS:
    uint Notify(const QString& app, uint replaces, const QString& icon, const QString& title,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int timeout) {
        static_cast<void>(replaces);
        static_cast<void>(timeout);
        const uint id = ++lastId_;
        QString shownBody = body;
        shownBody.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
        const QString line = QStringLiteral("NOTIFY\t%1\t%2\t%3\t%4\t%5\t%6\t%7\n")
                                 .arg(id)
                                 .arg(app, icon, title, shownBody, actions.join(QLatin1Char(',')),
                                      hints.value(QStringLiteral("desktop-entry")).toString());
        std::fputs(line.toUtf8().constData(), stdout);
        std::fflush(stdout);
        return id;
    }
    QStringList GetCapabilities() { return {QStringLiteral("body"), QStringLiteral("actions")}; }
    void CloseNotification(uint id) { static_cast<void>(id); }

public:
    void click(uint id) {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                         QStringLiteral("org.freedesktop.Notifications"),
                                                         QStringLiteral("ActionInvoked"));
        signal << id << QStringLiteral("default");
        QDBusConnection::sessionBus().send(signal);
    }

private:
    uint lastId_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    StandIn standIn;
    if (!bus.isConnected() ||
        !bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &standIn,
                            QDBusConnection::ExportAllSlots) ||
        !bus.registerService(QStringLiteral("org.freedesktop.Notifications"))) {
        std::fputs("no session bus, or the notification name is taken\n", stderr);
        return 1;
    }
    std::printf("BUS %s\n", qgetenv("DBUS_SESSION_BUS_ADDRESS").constData());
    std::fflush(stdout);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char line[64] = {};
        const ssize_t got = ::read(STDIN_FILENO, line, sizeof line - 1);
        if (got <= 0) {
            QCoreApplication::quit(); // the test let go of it
            return;
        }
        unsigned id = 0;
        if (std::sscanf(line, "click %u", &id) == 1) {
            standIn.click(id);
        }
    });
    return QCoreApplication::exec();
}

#include "NotificationStandIn.moc"
