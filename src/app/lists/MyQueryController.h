#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QTabWidget;

namespace fs::gui {

// The code-file buttons of the 【我的查询】 page (save the list in one of three
// modes, read the saved funds) and the portfolio page's "全部放入我的查询".
class MyQueryController : public QObject {
    Q_OBJECT

public:
    using NoticeSink = std::function<void(int durationMs, const QString& text, int sound)>;

    // Wires the controls found among `pages`; `owner` owns the controller.
    MyQueryController(QObject& owner, QTabWidget& pages);
    ~MyQueryController() override;

    // Where notices go; ShowNotice unless replaced.
    void setNoticeSink(NoticeSink sink);

    // Asks how to save: Yes merges the list's codes into the saved ones in
    // the batch box (page 9) for the user to save, No overwrites the code
    // file with the list's codes, Cancel saves nothing. Every answer then
    // records the popularity of the code file as it stands.
    void saveMyQuery();
    // Loads the code file into the batch box and shows its funds.
    void readSavedFunds();
    // Puts the portfolio's funds at the top of the my-query list.
    void portfolioToMyQuery();

private:
    void connectButton(const char16_t* name, std::function<void()> action);

    QPointer<QTabWidget> pages_;
    NoticeSink notice_;
};

} // namespace fs::gui
