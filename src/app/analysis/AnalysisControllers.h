#pragma once

class QTabWidget;
class QWidget;

namespace fs::gui {

// The holdings, stock-rating and fund-trend pages' controllers, children of
// `window`; the list menus' "-查看持仓股票-" is pointed at the holdings page.
void InstallAnalysisControllers(QWidget& window, QTabWidget& pages);

} // namespace fs::gui
