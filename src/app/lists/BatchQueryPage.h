#pragma once

#include <QWidget>

#include <memory>

class QLineEdit;
class QPlainTextEdit;
class QTimer;

namespace Ui {
class BatchQueryPage;
}

namespace fs::gui {

// Tab page 9 of the main window, "批量查询": the code box and the page-source
// boxes.
class BatchQueryPage : public QWidget {
    Q_OBJECT

public:
    explicit BatchQueryPage(QWidget* parent = nullptr);
    ~BatchQueryPage() override;

    QPlainTextEdit* codeBox() const;
    QLineEdit* lineCountEdit() const;
    QTimer* lineCountTimer() const { return lineCountTimer_; }

private:
    std::unique_ptr<Ui::BatchQueryPage> ui_;
    QTimer* lineCountTimer_ = nullptr; // owned by the page
};

} // namespace fs::gui
