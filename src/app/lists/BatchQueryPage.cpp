#include "lists/BatchQueryPage.h"

#include "ui_BatchQueryPage.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

namespace fs::gui {

BatchQueryPage::BatchQueryPage(QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::BatchQueryPage>()) {
    ui_->setupUi(this);

    // Runs only while this page is shown; the main window switches it.
    lineCountTimer_ = new QTimer(this);
    lineCountTimer_->setObjectName(QStringLiteral("时钟_批量查询"));
    lineCountTimer_->setInterval(0);
}

BatchQueryPage::~BatchQueryPage() = default;

QPlainTextEdit* BatchQueryPage::codeBox() const {
    return ui_->编辑框_批量查询;
}

QLineEdit* BatchQueryPage::lineCountEdit() const {
    return ui_->编辑框_支基金;
}

} // namespace fs::gui
