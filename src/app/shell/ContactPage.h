#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class ContactPage;
}

namespace fs::gui {

// Tab page 18 of the main window.
class ContactPage : public QWidget {
    Q_OBJECT

public:
    explicit ContactPage(QWidget* parent = nullptr);
    ~ContactPage() override;

private:
    std::unique_ptr<Ui::ContactPage> ui_;
};

} // namespace fs::gui
