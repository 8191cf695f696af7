#pragma once

#include "portfolio/Portfolio.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <string>

class QCheckBox;
class QLineEdit;
class QProgressDialog;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;
class QTimer;
class QWidget;

namespace fs {
class FundList;
}

namespace fs::gui {

class EstimateJob;

// The 【我的收益】 page: reading and saving the holdings of jj.txt, the typed
// cells, the seven totals, and today's estimates from the button and from
// the refresh timer. Estimates are asked off the window thread and written
// into the list on it; one round runs at a time, and the button stays
// disabled while it does. The totals follow every change of the list.
class PortfolioController : public QObject {
    Q_OBJECT

public:
    using NoticeSink = std::function<void(int durationMs, const QString& text, int sound)>;

    // Wires the page's controls found under `window`; owned by `window`.
    PortfolioController(QWidget& window, QTabWidget& pages);
    ~PortfolioController() override;

    // Where notices go; ShowNotice unless replaced.
    void setNoticeSink(NoticeSink sink);

    // "读取自选基金": the code file into the batch-query box, and from there
    // into the list.
    void load();
    // Rebuilds the list from holding lines and shows the page.
    void fillFromCodes(const std::string& text);
    // "保存列表基金".
    void save();
    // "预测今日收益"; false when a round is already running.
    bool estimate();
    // A tick of the refresh timer: the totals, and with auto refresh every
    // so many ticks an estimate.
    void updateTotals();
    // After the cell editor wrote a cell of the list.
    void commitCell(FundList& list, int row, int column);

    bool isEstimating() const { return job_ != nullptr; }
    // Auto refresh stopped because the service gave nothing; the button
    // starts it again.
    bool isAutoRefreshPaused() const { return autoRefreshPaused_; }

Q_SIGNALS:
    void estimateFinished();

private:
    template <typename T> T* control(const char16_t* name) const;
    void connectButton(const char16_t* name, std::function<void()> action);
    void connectList();
    void capRefreshBox();

    bool startEstimate(bool byUser);
    void finishEstimate();
    void writeTotals();
    void scheduleTotals();
    portfolio::PortfolioSettings settings() const;
    void notify(int durationMs, const QString& text, int sound) const;

    QPointer<QWidget> window_;
    QPointer<QTabWidget> pages_;
    QPointer<QPushButton> estimateButton_;
    QPointer<QProgressDialog> progress_;
    EstimateJob* job_ = nullptr; // child of this controller while it runs
    NoticeSink notice_;
    int ticks_ = 0;
    bool autoRefreshPaused_ = false;
    bool totalsScheduled_ = false;
};

} // namespace fs::gui
