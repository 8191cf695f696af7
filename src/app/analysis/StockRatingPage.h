#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class StockRatingPage;
}

namespace fs::gui {

// Tab page 14 of the main window.
class StockRatingPage : public QWidget {
    Q_OBJECT

public:
    explicit StockRatingPage(QWidget* parent = nullptr);
    ~StockRatingPage() override;

private:
    std::unique_ptr<Ui::StockRatingPage> ui_;
};

} // namespace fs::gui
