#include "alerts/AlertDelivery.h"

namespace fs::alerts {

namespace {

std::string OneLine(std::string text) {
    for (char& c : text) {
        if (c == '\t' || c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    return text;
}

} // namespace

QString NotificationTitle(const Alert& alert) {
    return QString::fromStdString(alert.Title());
}

QString NotificationBody(const Alert& alert) {
    return QString::fromStdString(alert.text + "\n" + alert.day);
}

std::string AlertLine(const Alert& alert) {
    const std::string content = alert.name.empty() ? alert.text : alert.name + " " + alert.text;
    return OneLine(alert.time) + '\t' + std::string(KindCaption(alert.kind)) + '\t' + OneLine(alert.code) +
           '\t' + OneLine(content);
}

std::vector<std::optional<std::uint32_t>> NotifyDesktop(const std::vector<Alert>& alerts,
                                                        const DesktopNotifier& notifier) {
    std::vector<std::optional<std::uint32_t>> ids;
    ids.reserve(alerts.size());
    for (const Alert& alert : alerts) {
        ids.push_back(notifier.Notify(NotificationTitle(alert), NotificationBody(alert)));
    }
    return ids;
}

} // namespace fs::alerts
