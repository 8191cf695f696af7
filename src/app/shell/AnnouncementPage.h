#pragma once

#include <QWidget>

#include <memory>

class QPlainTextEdit;

namespace Ui {
class AnnouncementPage;
}

namespace fs::gui {

// Tab page 2 of the main window, "在线公告".
class AnnouncementPage : public QWidget {
    Q_OBJECT

public:
    explicit AnnouncementPage(QWidget* parent = nullptr);
    ~AnnouncementPage() override;

    QPlainTextEdit* announcementBox() const;

private:
    std::unique_ptr<Ui::AnnouncementPage> ui_;
};

} // namespace fs::gui
