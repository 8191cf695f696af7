#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QPlainTextEdit;
class QTabWidget;

namespace fs::gui {

// The batch-query page (page 9): the code box with its line count, the line
// cleaning, fund names, the my-query fill, the code file and the 问财
// page-source analysis.
class BatchQueryController : public QObject {
    Q_OBJECT

public:
    using NoticeSink = std::function<void(int durationMs, const QString& text, int sound)>;

    // Wires the controls found among `pages`; `owner` owns the controller.
    BatchQueryController(QObject& owner, QTabWidget& pages);
    ~BatchQueryController() override;

    // Where notices go; ShowNotice unless replaced.
    void setNoticeSink(NoticeSink sink);

    // Saves the box into the code file, unless it holds nothing but one line
    // break, and says whether that worked.
    void saveBox();
    // Appends the fund name to every line the fund table knows and drops
    // the others with a notice.
    void addNames();
    // Replaces the box with the fund codes of the 问财 page source.
    void analyseWencaiPage();
    // The line-count timer's tick: the box's line count into 编辑框_支基金.
    void countLines();

private:
    void connectButton(const char16_t* name, std::function<void()> action);
    // Runs `clean` over the box's text and puts the result back.
    void rewriteBox(const std::function<std::string(std::string_view)>& clean);

    QPointer<QTabWidget> pages_;
    QPointer<QPlainTextEdit> box_;
    NoticeSink notice_;
    bool boxChanged_ = true;
    int lineCount_ = 0;
};

} // namespace fs::gui
