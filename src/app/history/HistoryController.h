#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class QTabWidget;

namespace fs::gui {

// The window parts of the daily ranking archive that live on the pages:
// the "排名变化" button on 【得分排序】 and, on the settings page, the box
// 编辑框_每日榜存档天数 beside 编辑框_每日榜存档数量 and the button that opens
// the backtest. The list menus open the rank history and the score
// explanation themselves.
class HistoryController : public QObject {
    Q_OBJECT

public:
    // Adds its controls to the pages of `tabs`; install it before the
    // settings are bound, so the new box is remembered like the others.
    HistoryController(QWidget& window, QTabWidget& tabs);

private:
    void addMovesButton(QTabWidget& tabs);
    void addSettingsControls(QTabWidget& tabs);

    QPointer<QWidget> window_;
};

} // namespace fs::gui
