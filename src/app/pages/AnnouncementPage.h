#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class AnnouncementPage;
}

namespace fs::gui {

// Tab page 2 of the main window.
class AnnouncementPage : public QWidget {
    Q_OBJECT

public:
    explicit AnnouncementPage(QWidget* parent = nullptr);
    ~AnnouncementPage() override;

private:
    std::unique_ptr<Ui::AnnouncementPage> ui_;
};

} // namespace fs::gui
