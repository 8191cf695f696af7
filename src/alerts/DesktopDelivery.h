#pragma once

#include "alerts/Alert.h"
#include "alerts/DesktopNotifier.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace fs::alerts {

// Sends each alert as a desktop notification; the ids the service gave, in
// order (nullopt where it took none).
std::vector<std::optional<std::uint32_t>> NotifyDesktop(const std::vector<Alert>& alerts,
                                                        const DesktopNotifier& notifier);

} // namespace fs::alerts
