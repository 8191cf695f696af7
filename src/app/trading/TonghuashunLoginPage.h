#pragma once

#include <QWidget>

#include <memory>

class QFrame;
class QLineEdit;
class QPlainTextEdit;
class QTimer;

namespace Ui {
class TonghuashunLoginPage;
}

namespace fs::gui {

// Tab page 8 of the main window, "同花顺登录": the Tonghuashun login page and
// the holdings read from it.
class TonghuashunLoginPage : public QWidget {
    Q_OBJECT

public:
    explicit TonghuashunLoginPage(QWidget* parent = nullptr);
    ~TonghuashunLoginPage() override;

    QFrame* browserFrame() const;
    QLineEdit* accountEdit() const;
    QLineEdit* passwordEdit() const;
    QPlainTextEdit* heldCodesBox() const;
    QTimer* clockTimer() const { return clockTimer_; }

private:
    std::unique_ptr<Ui::TonghuashunLoginPage> ui_;
    QTimer* clockTimer_ = nullptr; // owned by the page
};

} // namespace fs::gui
