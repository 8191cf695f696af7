#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class RankingPage;
}

namespace fs::gui {

// Tab page 1 of the main window.
class RankingPage : public QWidget {
    Q_OBJECT

public:
    explicit RankingPage(QWidget* parent = nullptr);
    ~RankingPage() override;

private:
    std::unique_ptr<Ui::RankingPage> ui_;
};

} // namespace fs::gui
