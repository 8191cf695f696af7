#include "analysis/AnalysisControllers.h"

#include "analysis/FundTrendController.h"
#include "analysis/HoldingsController.h"
#include "analysis/StockRatingController.h"
#include "lists/ListInteractions.h"

namespace fs::gui {

void InstallAnalysisControllers(QWidget& window, QTabWidget& pages) {
    auto* holdings = new HoldingsController(window, pages); // owned by the window
    new StockRatingController(window, pages);               // owned by the window
    new FundTrendController(window, pages);                 // owned by the window
    if (auto* interactions = window.findChild<ListInteractions*>()) {
        interactions->setHoldingsLookup(
            [holdings](const std::vector<std::string>& codes) { holdings->querySelected(codes); });
    }
}

} // namespace fs::gui
