#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class HomePage;
}

namespace fs::gui {

// Tab page 0 of the main window.
class HomePage : public QWidget {
    Q_OBJECT

public:
    explicit HomePage(QWidget* parent = nullptr);
    ~HomePage() override;

private:
    std::unique_ptr<Ui::HomePage> ui_;
};

} // namespace fs::gui
