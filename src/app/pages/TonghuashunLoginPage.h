#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class TonghuashunLoginPage;
}

namespace fs::gui {

// Tab page 8 of the main window.
class TonghuashunLoginPage : public QWidget {
    Q_OBJECT

public:
    explicit TonghuashunLoginPage(QWidget* parent = nullptr);
    ~TonghuashunLoginPage() override;

private:
    std::unique_ptr<Ui::TonghuashunLoginPage> ui_;
};

} // namespace fs::gui
