/*
 * Sends each alert as a desktop notification through the notifier, one call per alert. The
 * returned ids keep the alerts' order, so index k answers alert k.
 */
#include "alerts/DesktopDelivery.h"

#include "alerts/AlertDelivery.h"

namespace fs::alerts {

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
