#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class ChangeLogPage;
}

namespace fs::gui {

// Tab page 5 of the main window.
class ChangeLogPage : public QWidget {
    Q_OBJECT

public:
    explicit ChangeLogPage(QWidget* parent = nullptr);
    ~ChangeLogPage() override;

private:
    std::unique_ptr<Ui::ChangeLogPage> ui_;
};

} // namespace fs::gui
