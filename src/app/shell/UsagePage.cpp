#include "shell/UsagePage.h"

#include "ui_UsagePage.h"

#include <QPlainTextEdit>
#include <QTreeWidget>
#include <QTreeWidgetItem>

namespace fs::gui {

UsagePage::UsagePage(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::UsagePage>()) {
    ui_->setupUi(this);

    // The address column is what a double-click opens; the item keeps a copy
    // under its own role so that a narrowed or hidden column loses nothing.
    QTreeWidget* tutorials = ui_->超级列表框5;
    for (int row = 0; row < tutorials->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = tutorials->topLevelItem(row);
        item->setData(0, Qt::UserRole, item->text(1));
    }
    tutorials->resizeColumnToContents(0);
}

UsagePage::~UsagePage() = default;

QTreeWidget* UsagePage::tutorialList() const {
    return ui_->超级列表框5;
}

QPlainTextEdit* UsagePage::usageText() const {
    return ui_->编辑框2;
}

} // namespace fs::gui
