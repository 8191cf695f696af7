#pragma once

#include <QObject>
#include <QPointer>

class QTabWidget;
class QWidget;

namespace fs::gui {

// The estimate's controls on the settings page: the box 编辑框_估算指数 (the
// index the unreported stock position follows; saved with the settings) and
// the button that opens the "估值准确度" window for all funds. Install it
// after the archive's controls and before the settings binding.
class EstimateController : public QObject {
    Q_OBJECT

public:
    EstimateController(QWidget& window, QTabWidget& tabs);

private:
    QPointer<QWidget> window_;
};

} // namespace fs::gui
