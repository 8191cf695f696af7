#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTimeEdit;

namespace fs::gui {

// The page 提醒: the user's alert rules with their on/off boxes, the form
// that adds one, and the last 200 alerts that fired. Only widgets; the
// AlertsController fills and follows them.
class AlertsPage : public QWidget {
    Q_OBJECT

public:
    explicit AlertsPage(QWidget* parent = nullptr);

    QTableWidget* rules() const { return rules_; }
    QTableWidget* log() const { return log_; }
    QComboBox* kind() const { return kind_; }
    QLineEdit* code() const { return code_; }
    QCheckBox* holdings() const { return holdings_; }
    QDoubleSpinBox* above() const { return above_; }
    QDoubleSpinBox* below() const { return below_; }
    QTimeEdit* time() const { return time_; }
    QSpinBox* topN() const { return topN_; }
    QSpinBox* rankMove() const { return rankMove_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* removeButton() const { return remove_; }
    QPushButton* checkButton() const { return check_; }
    QLabel* status() const { return status_; }

private:
    QTableWidget* rules_ = nullptr;
    QTableWidget* log_ = nullptr;
    QComboBox* kind_ = nullptr;
    QLineEdit* code_ = nullptr;
    QCheckBox* holdings_ = nullptr;
    QDoubleSpinBox* above_ = nullptr;
    QDoubleSpinBox* below_ = nullptr;
    QTimeEdit* time_ = nullptr;
    QSpinBox* topN_ = nullptr;
    QSpinBox* rankMove_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* remove_ = nullptr;
    QPushButton* check_ = nullptr;
    QLabel* status_ = nullptr;
};

} // namespace fs::gui
