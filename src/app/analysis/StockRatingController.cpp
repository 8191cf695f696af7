/*
 * Drives the stock rating tab. A query reads the stock code, clears the page and starts a BatchJob
 * that fetches and parses the ratings and the current date. Back in showRatings, the results fill
 * the list, the count boxes, the score box and the monitor, and then the chart is redrawn. The
 * chart is built from the list cells rather than from the fetched entries, so it follows the list
 * as it stands. Every widget is looked up by object name each time it is needed, and a missing one
 * is simply skipped.
 */
#include "analysis/StockRatingController.h"

#include "analysis/RatingPointsBoxes.h"
#include "lists/FundListModel.h"
#include "lists/FundListView.h"
#include "shell/Utf8Text.h"

#include "analysis/RatingChart.h"
#include "ranking/ColumnSort.h"
#include "toolkit/NumberText.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableView>

namespace fs::gui {

namespace {

// These indices are shared by showRatings, which writes the date and rating cells, and by
// refreshChart, which reads them back; they must match the order in RatingListColumns.
constexpr int kDateColumn = 2;
constexpr int kRatingColumn = 3;

// Column titles with widths, in list order: index, broker, date, rating and researcher.
std::vector<ListColumn> RatingListColumns() {
    return {{"序号", 40}, {"评级公司", 80}, {"评级日期", 120}, {"评级", 60}, {"评级经理", 80}};
}

} // namespace

StockRatingController::StockRatingController(QWidget& window, QTabWidget& pages)
    : QObject(&window), pages_(&pages), ratings_(RatingListColumns()),
      chart_(std::make_unique<ChartLabel>(pages.findChild<QLabel*>(QStringLiteral("画板1")))) {
    // The job is parented to this controller, so it goes with it.
    job_ = new BatchJob(window, QStringLiteral("股票评级"), this);
    if (auto* view = pages.findChild<QTableView*>(QStringLiteral("超级列表框6"))) {
        auto* model = new FundListModel(ratings_, view); // owned by the view
        SetUpFundListView(*view, *model);
        // Each header click sorts the list on the clicked column, comparing the cells as text.
        connect(view->horizontalHeader(), &QHeaderView::sectionClicked, this,
                [this](int column) { SortListByColumn(ratings_, column, SortKind::Text, false); });
    }
    if (auto* query = pages.findChild<QAbstractButton*>(QStringLiteral("按钮22"))) {
        connect(query, &QAbstractButton::clicked, this, &StockRatingController::queryStock);
        // The query button is disabled in queryStock and comes back only through this finished
        // connection.
        connect(job_, &BatchJob::finished, query, [query] { query->setEnabled(true); });
    }
    if (auto* clearButton = pages.findChild<QAbstractButton*>(QStringLiteral("按钮21"))) {
        connect(clearButton, &QAbstractButton::clicked, this, &StockRatingController::clear);
    }
    // The radio buttons are named 单选框_评级1 to 单选框_评级kClassCount; clicking any of them redraws the
    // chart for the class now checked.
    for (int c = 1; c <= RatingChart::kClassCount; ++c) {
        if (auto* radio = pages.findChild<QRadioButton*>(QStringLiteral("单选框_评级%1").arg(c))) {
            connect(radio, &QRadioButton::clicked, this, &StockRatingController::refreshChart);
        }
    }
}

StockRatingController::~StockRatingController() = default;

// Returns the 1-based number of the first checked class button, or 0 when none is checked or the
// tab widget is gone; missing buttons are passed over.
int StockRatingController::checkedClass() const {
    for (int c = 1; c <= RatingChart::kClassCount; ++c) {
        const auto* radio =
            pages_ ? pages_->findChild<QRadioButton*>(QStringLiteral("单选框_评级%1").arg(c)) : nullptr;
        if (radio != nullptr && radio->isChecked()) {
            return c;
        }
    }
    return 0;
}

// Empties the list and the monitor and resets the label to its bare prefix; the count boxes, the
// score box and the chart keep what they show.
void StockRatingController::clear() {
    ratings_.clear();
    if (pages_) {
        if (auto* monitor = pages_->findChild<QPlainTextEdit*>(QStringLiteral("编辑框3"))) {
            monitor->clear();
        }
        if (auto* current = pages_->findChild<QLabel*>(QStringLiteral("标签36"))) {
            current->setText(QStringLiteral("当前："));
        }
    }
}

void StockRatingController::queryStock() {
    // A click while a job is running is ignored, and so is one after the tab widget is destroyed,
    // since pages_ is a QPointer.
    if (job_->isRunning() || !pages_) {
        return;
    }
    const auto* box = pages_->findChild<QLineEdit*>(QStringLiteral("编辑框_评级_查询个股"));
    // The code is read before clear(). A missing box gives an empty code, which is still fetched.
    const std::string code = box ? box->text().trimmed().toStdString() : std::string();
    clear();
    if (auto* query = pages_->findChild<QAbstractButton*>(QStringLiteral("按钮22"))) {
        query->setEnabled(false);
    }
    // A guarded pointer is captured so that the result function does nothing if the controller is
    // gone by the time it runs.
    const QPointer<StockRatingController> self(this);
    job_->start([self, code](const RequestBatch& batch) -> std::function<void()> {
        batch.Report(0, 2, code);
        std::vector<RatingEntry> entries = ParseRatings(FetchRatingAnswer(code));
        QDate today;
        // If the job is cancelled after the fetch, the date stays a default, invalid QDate, and
        // the result function below then shows nothing.
        if (!batch.Cancelled()) {
            batch.Report(1, 2, "服务器时间");
            today = RatingToday();
        }
        return [self, entries = std::move(entries), today] {
            if (self && today.isValid()) {
                self->showRatings(entries, today);
            }
        };
    });
}

void StockRatingController::showRatings(const std::vector<RatingEntry>& entries, QDate today) {
    {
        // The BulkChange lives for this block only, grouping the row inserts; it ends before the
        // count boxes are written.
        const BulkChange bulk(ratings_);
        for (const RatingEntry& entry : entries) {
            const int row = ratings_.insertRow();
            // The index cell is the row count just after the insert, so the third entry gets "3".
            ratings_.setCell(row, 0, std::to_string(ratings_.rowCount()));
            ratings_.setCell(row, 1, entry.broker);
            ratings_.setCell(row, kDateColumn, entry.date);
            ratings_.setCell(row, kRatingColumn, entry.rating);
            ratings_.setCell(row, 4, entry.researcher);
        }
    }
    // The eight counts go into 编辑框_评级1 to 编辑框_评级8; box + 1 maps index 0 to box 1.
    const std::array<int, 8> counts = RatingBoxCounts(entries);
    for (std::size_t box = 0; box < counts.size(); ++box) {
        if (auto* edit = pages_->findChild<QLineEdit*>(QStringLiteral("编辑框_评级%1").arg(box + 1))) {
            edit->setText(QString::number(counts[box]));
        }
    }
    // The points are read from the algorithm page boxes at this moment, so an edit there takes
    // effect on the next query.
    const RatingScore score = ScoreRatings(entries, today, RatingPointsFromBoxes(*pages_));
    if (auto* edit = pages_->findChild<QLineEdit*>(QStringLiteral("编辑框_评级_得分"))) {
        edit->setText(Q(FormatNumber(score.score)));
    }
    if (auto* monitor = pages_->findChild<QPlainTextEdit*>(QStringLiteral("编辑框3"))) {
        // CRLF pairs become line feeds before insertion; the monitor was emptied by clear() in
        // queryStock.
        monitor->insertPlainText(Q(score.monitor).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }
    refreshChart();
    if (auto* current = pages_->findChild<QLabel*>(QStringLiteral("标签36"))) {
        // The name and code come from the first entry; with no entries the label keeps only its
        // prefix.
        current->setText(
            QStringLiteral("当前：") +
            (entries.empty() ? QString() : Q(entries.front().stockName + "  " + entries.front().stockCode)));
    }
}

// Rebuilds the chart input from the list cells in their current order. An empty list still draws
// an empty series and shows the label.
void StockRatingController::refreshChart() {
    std::vector<RatingChart::Rating> rows;
    for (int row = 0; row < ratings_.rowCount(); ++row) {
        rows.push_back(
            {std::string(ratings_.cell(row, kDateColumn)), std::string(ratings_.cell(row, kRatingColumn))});
    }
    const RatingChart::Series series = RatingChart::SeriesOf(rows, checkedClass());
    RatingChart::Draw(chart_->canvas(), series.counts, series.labels);
    chart_->show();
}

} // namespace fs::gui
