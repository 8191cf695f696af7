/*
 * Runs the holdings page over two FundLists, funds_ and stocks_, each shown in its own table view
 * through a FundListModel. A query fills funds_ from the quote tables, and then a BatchJob fetches
 * each fund's positions into stocks_. diagnose and scoreHoldings fetch data for the distinct stock
 * codes and write it back; diagnosis also rebuilds the per-fund sums. Each batch started from this
 * page disables the four page buttons, and the job's finished signal enables them again. Apply
 * steps run on the UI thread through guarded pointers and do nothing once the controller is gone.
 */
#include "analysis/HoldingsController.h"

#include "analysis/RatingPointsBoxes.h"
#include "lists/FundListModel.h"
#include "lists/FundListView.h"
#include "shell/AppContext.h"
#include "shell/NoticePopup.h"
#include "shell/SoundCue.h"
#include "shell/Utf8Text.h"

#include "analysis/Holdings.h"
#include "analysis/HoldingsColumns.h"
#include "analysis/HoldingsRequests.h"
#include "lists/ListActions.h"
#include "ranking/ColumnSort.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScrollBar>

namespace fs::gui {

namespace {

constexpr int kHoldingsPage = 13;

} // namespace

HoldingsController::HoldingsController(QWidget& window, QTabWidget& pages)
    : QObject(&window), pages_(&pages), funds_(HoldingsFundColumns()), stocks_(HoldingsStockColumns()) {
    job_ = new BatchJob(window, QStringLiteral("基金持仓"), this);
    connect(job_, &BatchJob::finished, this, [this] { setButtonsEnabled(true); });

    fundView_ = pages.findChild<QTableView*>(QStringLiteral("超级列表框_基金持仓1"));
    stockView_ = pages.findChild<QTableView*>(QStringLiteral("超级列表框_基金持仓2"));
    // Each view that exists gets its own model and heading sort; a missing view is skipped.
    for (const auto& [view, list] : {std::pair{fundView_.data(), &funds_}, {stockView_.data(), &stocks_}}) {
        if (view == nullptr) {
            continue;
        }
        auto* model = new FundListModel(*list, view); // owned by the view
        SetUpFundListView(*view, *model);
        FundList* sorted = list;
        // The lambda captures the list, so a click on a view's heading sorts the data behind that
        // view.
        connect(view->horizontalHeader(), &QHeaderView::sectionClicked, this,
                [this, sorted](int column) { sortByHeading(*sorted, column); });
    }
    const auto button = [&pages](const char16_t* name) {
        return pages.findChild<QAbstractButton*>(QString::fromUtf16(name));
    };
    // Object names are paired with the slots they trigger; a name not found among the pages is
    // skipped.
    const std::pair<const char16_t*, void (HoldingsController::*)()> buttons[] = {
        {u"按钮_显示持仓信息", &HoldingsController::showForQueryList},
        {u"按钮_基金持仓_获取股票信息", &HoldingsController::diagnose},
        {u"按钮_基金持仓_获取股票评级基金", &HoldingsController::scoreHoldings},
        {u"按钮_基金持仓_清空", &HoldingsController::clear},
    };
    for (const auto& [name, action] : buttons) {
        if (QAbstractButton* found = button(name)) {
            connect(found, &QAbstractButton::clicked, this, action);
        }
    }
    slider_ = pages.findChild<QSlider*>(QStringLiteral("滑块条1"));
    if (slider_) {
        connect(slider_, &QSlider::valueChanged, this, &HoldingsController::applySlider);
        // Applied once here so the fund view's width matches the slider before the slider first
        // moves.
        applySlider(slider_->value());
    }
}

// The models forget the lists when these go (FundListObserver::listDetached).
HoldingsController::~HoldingsController() = default;

void HoldingsController::setNoticeSink(NoticeSink sink) {
    notice_ = std::move(sink);
}

void HoldingsController::notify(int durationMs, const QString& text, int sound) const {
    if (notice_) {
        notice_(durationMs, text, sound);
    } else {
        ShowNotice(durationMs, text, sound);
    }
}

void HoldingsController::showForQueryList() {
    const FundList& myQuery = AppContext::Instance().myQueryList();
    // An empty list gives a one-second notice and a list above kQueryListFundLimit a two-second
    // one; neither case starts a query.
    if (myQuery.rowCount() == 0) {
        notify(1000, Q(holdings::kEmptyListNotice), 2);
        return;
    }
    if (myQuery.rowCount() > holdings::kQueryListFundLimit) {
        notify(2000, Q(holdings::kQueryListLimitNotice), 2);
        return;
    }
    std::vector<std::string> codes;
    for (int row = 0; row < myQuery.rowCount(); ++row) {
        codes.emplace_back(myQuery.cell(row, kFundCodeColumn));
    }
    query(codes);
}

void HoldingsController::querySelected(const std::vector<std::string>& codes) {
    if (pages_) {
        // Switches to page 13 first, then queries.
        pages_->setCurrentIndex(kHoldingsPage);
    }
    query(codes);
}

void HoldingsController::query(const std::vector<std::string>& codes) {
    if (job_->isRunning() || codes.empty()) {
        return;
    }
    // The buttons go off before the notices below; after this point the only early returns are the
    // ones taken when the controller is gone.
    setButtonsEnabled(false);
    const QPointer<HoldingsController> self(this);
    notify(2000, Q(holdings::kQueryStartNotice), 0);
    // The controller is checked again after each notice, and the method stops if it was destroyed
    // in the meantime.
    if (!self) {
        return;
    }
    const std::vector<std::string> missing =
        holdings::FillFunds(funds_, AppContext::Instance().tables(), codes);
    for (const std::string& code : missing) {
        notify(1000, Q(holdings::FundNotFoundNotice(code)), 2);
        if (!self) {
            return;
        }
    }
    // The worker gets a copy of the rows and never touches funds_ itself.
    const std::vector<holdings::FundRow> rows = holdings::FundRowsOf(funds_);
    const bool started = job_->start([self, rows](const RequestBatch& batch) -> std::function<void()> {
        std::vector<holdings::FundStocks> fetched = holdings::FetchStocks(rows, batch);
        return [self, fetched = std::move(fetched)] {
            if (!self) {
                return;
            }
            for (const holdings::FundStocks& fund : fetched) {
                holdings::AppendStocks(self->stocks_, fund.fund, fund.positions);
            }
            if (self->slider_) {
                self->slider_->setValue(holdings::kSliderAfterQuery);
            }
            // Also called directly, because setValue emits no change when the slider already holds
            // that value, and there may be no slider at all.
            self->applySlider(holdings::kSliderAfterQuery);
            PlayCue(1);
        };
    });
    // When the batch does not start, the buttons are turned back on here.
    if (!started) {
        setButtonsEnabled(true);
    }
}

void HoldingsController::diagnose() {
    if (job_->isRunning()) {
        return;
    }
    if (stocks_.rowCount() == 0) {
        notify(1000, Q(holdings::kEmptyListNotice), 2);
        return;
    }
    // The limit counts rows, while the fetch below uses distinct codes.
    if (stocks_.rowCount() > holdings::kDiagnosisStockLimit) {
        notify(1000, Q(holdings::kDiagnosisLimitNotice), 2);
        return;
    }
    setButtonsEnabled(false);
    const QPointer<HoldingsController> self(this);
    // Each stock is fetched once, even when several funds hold it.
    const std::vector<std::string> codes = holdings::DistinctStockCodes(stocks_);
    job_->start([self, codes](const RequestBatch& batch) -> std::function<void()> {
        holdings::DiagnosisResults results = holdings::FetchDiagnoses(codes, batch);
        return [self, results = std::move(results)] {
            if (!self) {
                return;
            }
            holdings::ApplyDiagnoses(self->stocks_, results.diagnoses);
            if (results.fetchedAny) {
                // The raw block of the last page, for whoever studies the page.
                QGuiApplication::clipboard()->setText(QString::fromStdString(results.lastRawBlock));
            }
            // The per-fund sums are rebuilt from the freshly diagnosed stocks.
            holdings::Aggregate(self->funds_, self->stocks_);
            PlayCue(1);
        };
    });
}

void HoldingsController::scoreHoldings() {
    if (job_->isRunning()) {
        return;
    }
    if (stocks_.rowCount() == 0) {
        notify(1000, Q(holdings::kEmptyListNotice), 2);
        return;
    }
    // The view is scrolled only when it has rows, because index(0, ...) needs a first row.
    if (stockView_ && stockView_->model() != nullptr && stockView_->model()->rowCount() > 0) {
        // From the left end to where the rating scores show.
        stockView_->horizontalScrollBar()->setValue(stockView_->horizontalScrollBar()->minimum());
        stockView_->scrollTo(stockView_->model()->index(0, holdings::kStockRatingScore));
    }
    setButtonsEnabled(false);
    const QPointer<HoldingsController> self(this);
    const std::vector<std::string> codes = holdings::DistinctStockCodes(stocks_);
    // The point boxes are read here on the UI thread and copied into the worker; without pages,
    // the defaults are used.
    const RatingPoints points = pages_ ? RatingPointsFromBoxes(*pages_) : RatingPoints{};
    job_->start([self, codes, points](const RequestBatch& batch) -> std::function<void()> {
        std::map<std::string, std::string> scores = holdings::FetchRatingScores(codes, points, batch);
        return [self, scores = std::move(scores)] {
            if (self) {
                holdings::ApplyRatingScores(self->funds_, self->stocks_, scores);
            }
        };
    });
}

void HoldingsController::clear() {
    funds_.clear();
    stocks_.clear();
}

void HoldingsController::applySlider(int position) {
    if (fundView_) {
        // The fund view's fixed width follows the slider position.
        fundView_->setFixedWidth(holdings::FundListWidthForSlider(position));
    }
}

void HoldingsController::setButtonsEnabled(bool enabled) {
    if (!pages_) {
        return;
    }
    // These are the same four buttons that the constructor wires.
    for (const char16_t* name : {u"按钮_显示持仓信息", u"按钮_基金持仓_获取股票信息",
                                 u"按钮_基金持仓_获取股票评级基金", u"按钮_基金持仓_清空"}) {
        if (auto* button = pages_->findChild<QAbstractButton*>(QString::fromUtf16(name))) {
            button->setEnabled(enabled);
        }
    }
}

void HoldingsController::sortByHeading(FundList& list, int column) {
    // Every heading sorts as a number, whatever the column holds.
    SortListByColumn(list, column, SortKind::Number, true);
}

} // namespace fs::gui
