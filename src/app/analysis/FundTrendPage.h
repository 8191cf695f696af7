#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class FundTrendPage;
}

namespace fs::gui {

// Tab page 15 of the main window.
class FundTrendPage : public QWidget {
    Q_OBJECT

public:
    explicit FundTrendPage(QWidget* parent = nullptr);
    ~FundTrendPage() override;

private:
    std::unique_ptr<Ui::FundTrendPage> ui_;
};

} // namespace fs::gui
