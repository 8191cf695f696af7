#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class CloudStrategyPage;
}

namespace fs::gui {

// Tab page 16 of the main window.
class CloudStrategyPage : public QWidget {
    Q_OBJECT

public:
    explicit CloudStrategyPage(QWidget* parent = nullptr);
    ~CloudStrategyPage() override;

private:
    std::unique_ptr<Ui::CloudStrategyPage> ui_;
};

} // namespace fs::gui
