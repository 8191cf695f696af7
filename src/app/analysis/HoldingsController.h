#pragma once

#include "analysis/BatchJob.h"

#include "lists/FundList.h"

#include <QObject>
#include <QPointer>
#include <QSlider>
#include <QTabWidget>
#include <QTableView>

#include <functional>
#include <string>
#include <vector>

namespace fs::gui {

// Tab page 13 【基金持仓】: the funds sent there (from 【我的查询】's button
// "显示持仓信息" or a list menu's "-查看持仓股票-") with every stock they
// hold, the buttons "获取股票信息" (diagnosis and per-fund sums),
// "获取股票评级信息" (rating scores) and "清空", the width slider and the
// heading sorts. The requests run as batches with progress and cancel; the
// page's buttons wait while one runs.
class HoldingsController : public QObject {
    Q_OBJECT

public:
    using NoticeSink = std::function<void(int durationMs, const QString& text, int sound)>;

    // Wires the controls found among `pages`; `window` owns the controller.
    HoldingsController(QWidget& window, QTabWidget& pages);
    ~HoldingsController() override;

    FundList& funds() { return funds_; }   // 超级列表框_基金持仓1
    FundList& stocks() { return stocks_; } // 超级列表框_基金持仓2
    BatchJob& job() { return *job_; }

    void setNoticeSink(NoticeSink sink);

    // 按钮_显示持仓信息: every fund of 【我的查询】.
    void showForQueryList();
    // The list menus' look-up, with the selection's codes (its limits are
    // checked by the menu).
    void querySelected(const std::vector<std::string>& codes);
    // 按钮_基金持仓_获取股票信息.
    void diagnose();
    // 按钮_基金持仓_获取股票评级基金.
    void scoreHoldings();
    // 按钮_基金持仓_清空.
    void clear();

private:
    void query(const std::vector<std::string>& codes);
    void applySlider(int position);
    void setButtonsEnabled(bool enabled);
    void sortByHeading(FundList& list, int column);
    void notify(int durationMs, const QString& text, int sound) const;

    QPointer<QTabWidget> pages_;
    QPointer<QTableView> fundView_;
    QPointer<QTableView> stockView_;
    QPointer<QSlider> slider_;
    FundList funds_;
    FundList stocks_;
    BatchJob* job_ = nullptr; // child of this controller
    NoticeSink notice_;
};

} // namespace fs::gui
