#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class HoldingsPage;
}

namespace fs::gui {

// Tab page 13 of the main window.
class HoldingsPage : public QWidget {
    Q_OBJECT

public:
    explicit HoldingsPage(QWidget* parent = nullptr);
    ~HoldingsPage() override;

private:
    std::unique_ptr<Ui::HoldingsPage> ui_;
};

} // namespace fs::gui
