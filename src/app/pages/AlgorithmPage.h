#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class AlgorithmPage;
}

namespace fs::gui {

// Tab page 7 of the main window.
class AlgorithmPage : public QWidget {
    Q_OBJECT

public:
    explicit AlgorithmPage(QWidget* parent = nullptr);
    ~AlgorithmPage() override;

private:
    std::unique_ptr<Ui::AlgorithmPage> ui_;
};

} // namespace fs::gui
