#include "lists/ListToolControllers.h"

#include "lists/BatchQueryController.h"
#include "lists/ListToolsController.h"
#include "lists/MyQueryController.h"

namespace fs::gui {

void InstallListToolControllers(QObject& owner, QTabWidget& pages) {
    // Each controller is a child of `owner` (Qt parent ownership).
    new ListToolsController(owner, pages);
    new BatchQueryController(owner, pages);
    new MyQueryController(owner, pages);
}

} // namespace fs::gui
