/*
 * Builds the widgets of the alerts page and leaves all behaviour to AlertsController, which reads
 * and wires them through the page's accessors. A rules group (three-column table over a one-row
 * form) sits above a log group (four-column table, check button, status label); they share extra
 * height 2 to 3.
 */
#include "alerts/AlertsPage.h"

#include "alerts/AlertRule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace fs::gui {

namespace {

// Rows are selected whole and cells cannot be edited by typing; the check box that
// AlertsController puts in column 0 still toggles because of its own item flags. The column count
// follows the number of headings.
QTableWidget* MakeTable(const QStringList& headings, QWidget* parent) {
    auto* table = new QTableWidget(0, static_cast<int>(headings.size()), parent);
    table->setHorizontalHeaderLabels(headings);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->setVisible(false);
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

// Used for both the rise and the fall threshold: 0 to 100 percent, two decimals, steps of 0.5,
// starting at kDefaultThreshold.
QDoubleSpinBox* MakeThreshold(QWidget* parent) {
    auto* box = new QDoubleSpinBox(parent);
    box->setRange(0, 100);
    box->setDecimals(2);
    box->setSingleStep(0.5);
    box->setValue(alerts::kDefaultThreshold);
    box->setSuffix(QStringLiteral(" %"));
    return box;
}

} // namespace

AlertsPage::AlertsPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("提醒"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);

    auto* rulesGroup = new QGroupBox(
        QStringLiteral("提醒规则（关注基金即 jj.txt 中的基金：【我的收益】与批量查询共用）"), this);
    auto* rulesLayout = new QVBoxLayout(rulesGroup);
    rules_ = MakeTable({QStringLiteral("启用"), QStringLiteral("规则"), QStringLiteral("内容")}, rulesGroup);
    rules_->setObjectName(QStringLiteral("超级列表框_提醒规则"));
    rules_->setColumnWidth(0, 50);
    rules_->setColumnWidth(1, 90);
    rulesLayout->addWidget(rules_);

    auto* form = new QHBoxLayout;
    kind_ = new QComboBox(rulesGroup);
    kind_->setObjectName(QStringLiteral("组合框_提醒类型"));
    // Each item carries its RuleKind as int data, which AlertsController casts back; the order
    // here is the order shown, so Estimate is selected first.
    for (const alerts::RuleKind kind :
         {alerts::RuleKind::Estimate, alerts::RuleKind::Portfolio, alerts::RuleKind::TopN,
          alerts::RuleKind::Signal, alerts::RuleKind::Rank}) {
        const std::string_view caption = alerts::KindCaption(kind);
        kind_->addItem(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())),
                       static_cast<int>(kind));
    }
    code_ = new QLineEdit(rulesGroup);
    code_->setObjectName(QStringLiteral("编辑框_提醒基金代码"));
    code_->setPlaceholderText(QStringLiteral("基金代码"));
    // Six characters, the length AlertsController requires of a fund code.
    code_->setMaxLength(6);
    code_->setFixedWidth(80);
    holdings_ = new QCheckBox(QStringLiteral("全部持仓"), rulesGroup);
    above_ = MakeThreshold(rulesGroup);
    below_ = MakeThreshold(rulesGroup);
    // The time of a new timed rule starts at 14:30.
    time_ = new QTimeEdit(QTime(14, 30), rulesGroup);
    time_->setDisplayFormat(QStringLiteral("HH:mm"));
    topN_ = new QSpinBox(rulesGroup);
    // A spin box cannot go below 1, so a rule's top count and rank move are always at least 1.
    topN_->setRange(1, 100000);
    topN_->setValue(alerts::kDefaultTopN);
    rankMove_ = new QSpinBox(rulesGroup);
    rankMove_->setRange(1, 1000000);
    rankMove_->setValue(alerts::kDefaultRankMove);
    add_ = new QPushButton(QStringLiteral("添加规则"), rulesGroup);
    add_->setObjectName(QStringLiteral("按钮_提醒_添加"));
    remove_ = new QPushButton(QStringLiteral("删除所选规则"), rulesGroup);
    remove_->setObjectName(QStringLiteral("按钮_提醒_删除"));
    form->addWidget(kind_);
    form->addWidget(code_);
    form->addWidget(holdings_);
    form->addWidget(new QLabel(QStringLiteral("上涨≥"), rulesGroup));
    form->addWidget(above_);
    form->addWidget(new QLabel(QStringLiteral("下跌≥"), rulesGroup));
    form->addWidget(below_);
    form->addWidget(new QLabel(QStringLiteral("时间"), rulesGroup));
    form->addWidget(time_);
    form->addWidget(new QLabel(QStringLiteral("前N"), rulesGroup));
    form->addWidget(topN_);
    form->addWidget(new QLabel(QStringLiteral("名次变动>"), rulesGroup));
    form->addWidget(rankMove_);
    form->addWidget(add_);
    form->addWidget(remove_);
    form->addStretch(1);
    rulesLayout->addLayout(form);
    // Stretch 2 here against 3 for the log group: the log gets three fifths of the extra height.
    layout->addWidget(rulesGroup, 2);

    // The limit of 200 in this title is only text; nothing here limits the log.
    auto* logGroup = new QGroupBox(QStringLiteral("最近的提醒（最多 200 条；双击跳到该基金所在行）"), this);
    auto* logLayout = new QVBoxLayout(logGroup);
    log_ = MakeTable(
        {QStringLiteral("时间"), QStringLiteral("规则"), QStringLiteral("基金代码"), QStringLiteral("内容")},
        logGroup);
    log_->setObjectName(QStringLiteral("超级列表框_提醒记录"));
    log_->setColumnWidth(0, 130);
    log_->setColumnWidth(1, 80);
    log_->setColumnWidth(2, 70);
    logLayout->addWidget(log_);
    auto* bottom = new QHBoxLayout;
    check_ = new QPushButton(QStringLiteral("立即检查"), logGroup);
    check_->setObjectName(QStringLiteral("按钮_提醒_立即检查"));
    status_ = new QLabel(logGroup);
    status_->setObjectName(QStringLiteral("透明标签_提醒状态"));
    // A dark red text, used for errors and check results alike.
    status_->setStyleSheet(QStringLiteral("color: #b00000;"));
    bottom->addWidget(check_);
    bottom->addWidget(status_, 1);
    logLayout->addLayout(bottom);
    layout->addWidget(logGroup, 3);
}

} // namespace fs::gui
