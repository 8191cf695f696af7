#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class TianTianLoginPage;
}

namespace fs::gui {

// Tab page 4 of the main window.
class TianTianLoginPage : public QWidget {
    Q_OBJECT

public:
    explicit TianTianLoginPage(QWidget* parent = nullptr);
    ~TianTianLoginPage() override;

private:
    std::unique_ptr<Ui::TianTianLoginPage> ui_;
};

} // namespace fs::gui
