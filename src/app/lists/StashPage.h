#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class StashPage;
}

namespace fs::gui {

// Tab page 19 of the main window.
class StashPage : public QWidget {
    Q_OBJECT

public:
    explicit StashPage(QWidget* parent = nullptr);
    ~StashPage() override;

private:
    std::unique_ptr<Ui::StashPage> ui_;
};

} // namespace fs::gui
