#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class UsagePage;
}

namespace fs::gui {

// Tab page 3 of the main window.
class UsagePage : public QWidget {
    Q_OBJECT

public:
    explicit UsagePage(QWidget* parent = nullptr);
    ~UsagePage() override;

private:
    std::unique_ptr<Ui::UsagePage> ui_;
};

} // namespace fs::gui
