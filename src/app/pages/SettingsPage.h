#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class SettingsPage;
}

namespace fs::gui {

// Tab page 6 of the main window.
class SettingsPage : public QWidget {
    Q_OBJECT

public:
    explicit SettingsPage(QWidget* parent = nullptr);
    ~SettingsPage() override;

private:
    std::unique_ptr<Ui::SettingsPage> ui_;
};

} // namespace fs::gui
