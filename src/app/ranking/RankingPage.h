#pragma once

#include <QWidget>

#include <memory>

class QLineEdit;
class QTableView;

namespace Ui {
class RankingPage;
}

namespace fs::gui {

// Tab page 1 of the main window, "【得分排序】": the ranking list and its tools.
class RankingPage : public QWidget {
    Q_OBJECT

public:
    explicit RankingPage(QWidget* parent = nullptr);
    ~RankingPage() override;

    QTableView* fundList() const;
    QLineEdit* listCountEdit() const;
    QLineEdit* marketIndexEdit() const;

private:
    std::unique_ptr<Ui::RankingPage> ui_;
};

} // namespace fs::gui
