#pragma once

#include <QWidget>

#include <memory>

class QFrame;
class QPlainTextEdit;
class QTimer;

namespace Ui {
class TianTianLoginPage;
}

namespace fs::gui {

// Tab page 4 of the main window, "天天基金登录": the TianTian login page and
// the holdings read from it.
class TianTianLoginPage : public QWidget {
    Q_OBJECT

public:
    explicit TianTianLoginPage(QWidget* parent = nullptr);
    ~TianTianLoginPage() override;

    QFrame* browserFrame() const;
    QPlainTextEdit* holdingsBox() const;
    QPlainTextEdit* pageSourceBox() const;
    QPlainTextEdit* popularityLog() const;
    QTimer* holdingsTimer() const { return holdingsTimer_; }

private:
    std::unique_ptr<Ui::TianTianLoginPage> ui_;
    QTimer* holdingsTimer_ = nullptr; // owned by the page
};

} // namespace fs::gui
