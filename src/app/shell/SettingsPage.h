#pragma once

#include <QWidget>

#include <memory>

class QLineEdit;
class QTimer;

namespace Ui {
class SettingsPage;
}

namespace fs::gui {

// Tab page 6 of the main window, "设置".
class SettingsPage : public QWidget {
    Q_OBJECT

public:
    explicit SettingsPage(QWidget* parent = nullptr);
    ~SettingsPage() override;

    QLineEdit* rankingCountEdit() const;
    QLineEdit* maxFundCountEdit() const;
    QTimer* uploadTimer() const { return uploadTimer_; }

private:
    std::unique_ptr<Ui::SettingsPage> ui_;
    QTimer* uploadTimer_ = nullptr; // owned by the page
};

} // namespace fs::gui
