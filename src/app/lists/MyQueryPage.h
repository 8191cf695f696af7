#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class MyQueryPage;
}

namespace fs::gui {

// Tab page 12 of the main window.
class MyQueryPage : public QWidget {
    Q_OBJECT

public:
    explicit MyQueryPage(QWidget* parent = nullptr);
    ~MyQueryPage() override;

private:
    std::unique_ptr<Ui::MyQueryPage> ui_;
};

} // namespace fs::gui
