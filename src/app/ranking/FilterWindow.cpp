/*
 * Holds the twenty filter criteria as a table of one check box and one or two line edits per
 * criterion, addressed by criterion number from 1, and offers number-based getters and setters
 * over that table. The constructor fills the table from the generated form, then writes the labels
 * and default texts from the shared criterion forms through those same setters. Every accessor
 * goes through criterionAt, so a number out of range or a missing maximum box turns a read into
 * false or empty text and a write into nothing. Closing the window only hides it.
 */
#include "ranking/FilterWindow.h"

#include "shell/Utf8Text.h"
#include "ui_FilterWindow.h"

#include "ranking/FilterCriterionTable.h"

#include <QCloseEvent>
#include <QLabel>

#include <string_view>

namespace fs::gui {

FilterWindow::FilterWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool), ui_(std::make_unique<Ui::FilterWindow>()) {
    ui_->setupUi(this);

    // Table order is test order; keyword criteria have no maximum box.
    const Criterion table[kCriterionCount] = {
        {ui_->选择框_振幅评分, ui_->编辑框_振幅评分, ui_->编辑框_振幅评分1},
        {ui_->选择框_综合评分, ui_->编辑框_综合评分, ui_->编辑框_综合评分1},
        {ui_->选择框_排位, ui_->编辑框_排位, ui_->编辑框_排位1},
        {ui_->选择框_日, ui_->编辑框_日, ui_->编辑框_日1},
        {ui_->选择框_周, ui_->编辑框_周, ui_->编辑框_周1},
        {ui_->选择框_月, ui_->编辑框_月, ui_->编辑框_月1},
        {ui_->选择框_季, ui_->编辑框_季, ui_->编辑框_季1},
        {ui_->选择框_年, ui_->编辑框_年, ui_->编辑框_年1},
        {ui_->选择框_三年, ui_->编辑框_三年, ui_->编辑框_三年1},
        {ui_->选择框_任职天数区间, ui_->编辑框_任职天数, ui_->编辑框_任职天数1},
        {ui_->选择框_阿尔法, ui_->编辑框_表现打分, ui_->编辑框_表现打分1},
        {ui_->选择框_关键字包含, ui_->编辑框_关键字包含, nullptr},
        {ui_->选择框_关键字排除, ui_->编辑框_关键字排除, nullptr},
        {ui_->选择框_基金综合评价, ui_->编辑框_基金综合评价, ui_->编辑框_基金综合评价1},
        {ui_->选择框_经理综合评价, ui_->编辑框_经理综合评价, ui_->编辑框_经理综合评价1},
        {ui_->选择框_排名浮动, ui_->编辑框_排名浮动, ui_->编辑框_排名浮动1},
        {ui_->选择框_规模环比, ui_->编辑框_规模环比, ui_->编辑框_规模环比1},
        {ui_->选择框_多头排列, ui_->编辑框_多头排列, ui_->编辑框_多头排列1},
        {ui_->选择框_重仓概念包含, ui_->编辑框_重仓概念包含, nullptr},
        {ui_->选择框_重仓概念排除, ui_->编辑框_重仓概念排除, nullptr},
    };
    for (int i = 0; i < kCriterionCount; ++i) {
        criteria_[i] = table[i];
    }
    // The labels and default boxes come from the table the command line
    // filters with, so both start from the same criteria.
    for (int number = 1; number <= kCriterionCount; ++number) {
        // Every number from 1 to 20 is looked up, so the criterion form table must cover that
        // whole range.
        const FilterCriterionForm& form = FilterCriterionFormOf(number);
        // A label missing from the form keeps its designed text; labels are found by the name
        // pattern criterionLabel1 to criterionLabel20.
        if (auto* label = findChild<QLabel*>(QStringLiteral("criterionLabel%1").arg(number))) {
            label->setText(Q(form.label));
        }
        // These setters only work once criteria_ is filled, because they reach the boxes through
        // it.
        setMinimumText(number, Q(form.minimumDefault));
        // For a keyword criterion there is no maximum box, so its maximum default is dropped
        // without effect.
        setMaximumText(number, Q(form.maximumDefault));
    }

    connect(ui_->按钮_筛选, &QPushButton::clicked, this, &FilterWindow::filterRequested);
    connect(ui_->按钮_关闭, &QPushButton::clicked, this, &QWidget::hide);
    // `按钮_筛选1` ("筛选添加") is shown without an action.
}

FilterWindow::~FilterWindow() = default;

void FilterWindow::showAtTopLeft() {
    // The move comes before show, and raise plus activateWindow bring the window to the front even
    // when it was already visible behind others.
    move(1, 1);
    show();
    raise();
    activateWindow();
}

bool FilterWindow::isKeywordCriterion(int criterion) {
    // These fixed numbers must stay in step with the null maxima in the constructor's table.
    return criterion == 12 || criterion == 13 || criterion == 19 || criterion == 20;
}

const FilterWindow::Criterion* FilterWindow::criterionAt(int criterion) const {
    // Criterion 0 or 21 yields nullptr here, which every accessor below turns into false, empty
    // text or no effect.
    if (criterion < 1 || criterion > kCriterionCount) {
        return nullptr;
    }
    // Example: criterion 3 reads criteria_[2], the 排位 pair.
    return &criteria_[criterion - 1];
}

bool FilterWindow::isTicked(int criterion) const {
    const QCheckBox* box = checkBox(criterion);
    return box != nullptr && box->isChecked();
}

QString FilterWindow::minimumText(int criterion) const {
    const QLineEdit* box = minimumBox(criterion);
    return box != nullptr ? box->text() : QString();
}

QString FilterWindow::maximumText(int criterion) const {
    const QLineEdit* box = maximumBox(criterion);
    return box != nullptr ? box->text() : QString();
}

void FilterWindow::setTicked(int criterion, bool ticked) {
    if (QCheckBox* box = checkBox(criterion)) {
        box->setChecked(ticked);
    }
}

void FilterWindow::setMinimumText(int criterion, const QString& text) {
    if (QLineEdit* box = minimumBox(criterion)) {
        box->setText(text);
    }
}

void FilterWindow::setMaximumText(int criterion, const QString& text) {
    if (QLineEdit* box = maximumBox(criterion)) {
        box->setText(text);
    }
}

QCheckBox* FilterWindow::checkBox(int criterion) const {
    const Criterion* entry = criterionAt(criterion);
    return entry != nullptr ? entry->check : nullptr;
}

QLineEdit* FilterWindow::minimumBox(int criterion) const {
    const Criterion* entry = criterionAt(criterion);
    return entry != nullptr ? entry->minimum : nullptr;
}

QLineEdit* FilterWindow::maximumBox(int criterion) const {
    const Criterion* entry = criterionAt(criterion);
    return entry != nullptr ? entry->maximum : nullptr;
}

void FilterWindow::closeEvent(QCloseEvent* event) {
    // The window lives until exit so that its boxes keep what was typed.
    event->ignore();
    hide();
}

} // namespace fs::gui
