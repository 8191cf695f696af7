#pragma once

#include <QWidget>

#include <memory>

class QPlainTextEdit;

namespace Ui {
class ChangeLogPage;
}

namespace fs::gui {

// Tab page 5 of the main window, "更新记录".
class ChangeLogPage : public QWidget {
    Q_OBJECT

public:
    explicit ChangeLogPage(QWidget* parent = nullptr);
    ~ChangeLogPage() override;

    QPlainTextEdit* changeLogBox() const;

private:
    std::unique_ptr<Ui::ChangeLogPage> ui_;
};

} // namespace fs::gui
