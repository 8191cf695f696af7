#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class PopularityPage;
}

namespace fs::gui {

// Tab page 10 of the main window.
class PopularityPage : public QWidget {
    Q_OBJECT

public:
    explicit PopularityPage(QWidget* parent = nullptr);
    ~PopularityPage() override;

private:
    std::unique_ptr<Ui::PopularityPage> ui_;
};

} // namespace fs::gui
