#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class PortfolioPage;
}

namespace fs::gui {

// Tab page 11 of the main window.
class PortfolioPage : public QWidget {
    Q_OBJECT

public:
    explicit PortfolioPage(QWidget* parent = nullptr);
    ~PortfolioPage() override;

private:
    std::unique_ptr<Ui::PortfolioPage> ui_;
};

} // namespace fs::gui
