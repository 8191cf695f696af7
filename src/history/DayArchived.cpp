#include "history/DayArchived.h"

#include <memory>
#include <mutex>

namespace fs {

namespace {

std::mutex listenerMutex;
// Shared, so a listener replaced while a download tells it finishes first.
std::shared_ptr<const DayArchivedListener> listener;

} // namespace

void SetDayArchivedListener(DayArchivedListener newListener) {
    std::lock_guard lock(listenerMutex);
    listener = newListener ? std::make_shared<const DayArchivedListener>(std::move(newListener)) : nullptr;
}

void TellDayArchived(const std::string& day, const std::string& archivePath) {
    std::shared_ptr<const DayArchivedListener> current;
    {
        std::lock_guard lock(listenerMutex);
        current = listener;
    }
    if (current && !day.empty()) {
        (*current)(day, archivePath);
    }
}

} // namespace fs
