#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QLineEdit;
class QTabWidget;
class QTableView;

namespace fs {
class FundList;
}

namespace fs::gui {

// The list tools of the 【得分排序】 and 【我的查询】 pages and the portfolio
// page: the stash the two pages share, find-or-add by code, de-duplication of
// a list and the removal of the my-query funds from the ranking list.
class ListToolsController : public QObject {
    Q_OBJECT

public:
    using NoticeSink = std::function<void(int durationMs, const QString& text, int sound)>;

    // Wires the controls found among `pages` (the main window's tab control);
    // `owner` owns the controller. The stash list is widened to the columns
    // a stash keeps.
    ListToolsController(QObject& owner, QTabWidget& pages);
    ~ListToolsController() override;

    // Where notices go; ShowNotice unless replaced.
    void setNoticeSink(NoticeSink sink);

    // Copies the list into the stash; `refuseEmpty` turns an empty list away
    // with a notice instead.
    void stash(FundList& list, bool refuseEmpty);
    // Replaces the list with the stash's rows.
    void restore(FundList& list);
    // Finds or adds the code typed into `box` in the list of `view`.
    void findOrAdd(QTableView* view, const QLineEdit* box);
    // Removes the funds of the my-query list from the ranking list and shows
    // the ranking page.
    void removeMineFromRanking();

private:
    void connectButton(const char16_t* name, std::function<void()> action);
    FundList* listOfView(const char16_t* name) const;

    QPointer<QTabWidget> pages_;
    NoticeSink notice_;
};

} // namespace fs::gui
