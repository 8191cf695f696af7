#pragma once

#include <QWidget>

#include <memory>

class QPlainTextEdit;
class QTreeWidget;

namespace Ui {
class UsagePage;
}

namespace fs::gui {

// Tab page 3 of the main window, "使用说明": the tutorial list and the usage text.
class UsagePage : public QWidget {
    Q_OBJECT

public:
    explicit UsagePage(QWidget* parent = nullptr);
    ~UsagePage() override;

    QTreeWidget* tutorialList() const;
    QPlainTextEdit* usageText() const;

private:
    std::unique_ptr<Ui::UsagePage> ui_;
};

} // namespace fs::gui
