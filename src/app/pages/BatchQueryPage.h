#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class BatchQueryPage;
}

namespace fs::gui {

// Tab page 9 of the main window.
class BatchQueryPage : public QWidget {
    Q_OBJECT

public:
    explicit BatchQueryPage(QWidget* parent = nullptr);
    ~BatchQueryPage() override;

private:
    std::unique_ptr<Ui::BatchQueryPage> ui_;
};

} // namespace fs::gui
