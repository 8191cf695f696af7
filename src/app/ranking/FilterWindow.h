#pragma once

#include <QString>
#include <QWidget>

#include <memory>

class QCheckBox;
class QCloseEvent;
class QLineEdit;

namespace Ui {
class FilterWindow;
}

namespace fs::gui {

// The filter window "筛选窗口": twenty criteria, each a check box, a label and
// either a minimum/maximum pair of boxes or one keyword box. It lives from
// start-up to exit; closing it only hides it, so what the user typed stays.
class FilterWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr int kCriterionCount = 20;

    explicit FilterWindow(QWidget* parent = nullptr);
    ~FilterWindow() override;

    // Shows the window (raised) with its frame at screen position (1, 1).
    void showAtTopLeft();

    // Criteria are numbered 1 to 20 in the order they are tested. Numbers
    // outside that range give false / empty text / nullptr.
    static bool isKeywordCriterion(int criterion);
    bool isTicked(int criterion) const;
    // The minimum box of a range criterion, the single box of a keyword one.
    QString minimumText(int criterion) const;
    // The maximum box; always empty for a keyword criterion.
    QString maximumText(int criterion) const;

    void setTicked(int criterion, bool ticked);
    void setMinimumText(int criterion, const QString& text);
    void setMaximumText(int criterion, const QString& text);

    QCheckBox* checkBox(int criterion) const;
    QLineEdit* minimumBox(int criterion) const;
    QLineEdit* maximumBox(int criterion) const; // nullptr for keyword criteria

Q_SIGNALS:
    // `按钮_筛选` ("筛选列表") was clicked.
    void filterRequested();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct Criterion {
        QCheckBox* check = nullptr;
        QLineEdit* minimum = nullptr;
        QLineEdit* maximum = nullptr;
    };

    const Criterion* criterionAt(int criterion) const;

    std::unique_ptr<Ui::FilterWindow> ui_;
    Criterion criteria_[kCriterionCount];
};

} // namespace fs::gui
