#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class MainWindow;
}

namespace fs::gui {

// The main window: the top bar and the 20-page tab control.
class MainWindow : public QWidget {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

private:
    void addPages();

    std::unique_ptr<Ui::MainWindow> ui_;
};

} // namespace fs::gui
