#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class CouponPage;
}

namespace fs::gui {

// Tab page 17 of the main window.
class CouponPage : public QWidget {
    Q_OBJECT

public:
    explicit CouponPage(QWidget* parent = nullptr);
    ~CouponPage() override;

private:
    std::unique_ptr<Ui::CouponPage> ui_;
};

} // namespace fs::gui
