#pragma once

#include <QWidget>

#include <memory>

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace Ui {
class HomePage;
}

namespace fs::gui {

// Tab page 0 of the main window, "基金列表": the home fund list, the local data
// summary, the news page and the chat.
class HomePage : public QWidget {
    Q_OBJECT

public:
    explicit HomePage(QWidget* parent = nullptr);
    ~HomePage() override;

    QTableView* fundList() const;
    QLabel* clockLabel() const;
    QLabel* dataDateLabel() const;
    QLabel* dataCountLabel() const;
    QLabel* contactPicture() const;
    QFrame* newsBrowser() const;
    QPlainTextEdit* chatWindow() const;
    QLineEdit* nicknameEdit() const;
    QLineEdit* messageEdit() const;
    QPushButton* sendButton() const;

private:
    std::unique_ptr<Ui::HomePage> ui_;
};

} // namespace fs::gui
