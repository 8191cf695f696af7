/*
 * Popularity actions of CloudFeatures. Each one runs its database work through CloudService::run
 * and handles the result in a done function that run skips once this object is gone.
 * fetchPopularity fetches the ranked rows, adds the funds to the shared popularity list and writes
 * each fund's count into its row. recordPopularity is called through the recorder hook; it sends
 * the codes and appends the returned log lines to a test box.
 */
#include "cloud/CloudFeatures.h"

#include "cloud/CloudPageTexts.h"
#include "cloud/CloudPopularity.h"
#include "cloud/CloudService.h"
#include "ranking/RankingController.h"
#include "shell/AppContext.h"
#include "shell/MessageBoxes.h"
#include "shell/NoticePopup.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include <map>
#include <optional>

namespace fs::gui {

namespace {

// Column holding the fund code in the popularity list; the count goes into column 0.
constexpr int kCodeColumn = 1;

} // namespace

void CloudFeatures::fetchPopularity() {
    const auto* limitBox = find<QLineEdit>(u"编辑框_展示前几");
    // The limit is passed on as raw box text, without checks here.
    const std::string limit = limitBox ? limitBox->text().toStdString() : std::string();
    using Rows = std::optional<std::vector<PopularityRow>>;
    service_->run<Rows>(
        this, [limit](CloudClient& client) { return FetchPopularity(client, limit); },
        [this](Rows rows) {
            // An empty optional means the fetch failed and shows the information box; the done
            // notice below follows in either case.
            if (!rows) {
                ShowInformation(QString::fromUtf8(kPopularityFailureText.data(),
                                                  static_cast<qsizetype>(kPopularityFailureText.size())),
                                {}, &window_);
            } else {
                // The new block goes on top of what the list shows, the count
                // in the first column of each fund's row.
                std::vector<std::string> codes;
                std::map<std::string, std::string> counts;
                for (const PopularityRow& row : *rows) {
                    // Rows without a code are skipped, and for a repeated code emplace keeps the
                    // first count.
                    if (!row.code.empty()) {
                        codes.push_back(row.code);
                        counts.emplace(row.code, row.count);
                    }
                }
                FundList& list = AppContext::Instance().popularityList();
                // Counts are written to rows 0 through placed − 1, looked up by each row's code; a
                // row whose code was not fetched keeps its first cell.
                const int placed = AddFundsByCodeWithNotice(list, codes, {}, false);
                // The bulk change brackets all the count writes.
                list.beginBulkChange();
                for (int r = 0; r < placed; ++r) {
                    const auto count = counts.find(std::string(list.cell(r, kCodeColumn)));
                    if (count != counts.end()) {
                        list.setCell(r, 0, count->second);
                    }
                }
                list.endBulkChange();
            }
            // Shown after both success and failure.
            ShowNotice(2000,
                       QString::fromUtf8(kPopularityDoneText.data(),
                                         static_cast<qsizetype>(kPopularityDoneText.size())),
                       0);
        });
}

void CloudFeatures::recordPopularity(const std::vector<std::string>& codes) {
    // After shutdown, nothing is queued.
    if (shutDown_) {
        return;
    }
    service_->run<std::vector<std::string>>(
        this, [codes](CloudClient& client) { return RecordPopularityOn(client, codes); },
        [this](std::vector<std::string> log) {
            auto* box = find<QPlainTextEdit>(u"编辑框_测试1");
            // Without the box, the returned log lines are dropped.
            if (box == nullptr) {
                return;
            }
            for (const std::string& line : log) {
                AppendToBox(*box, line);
            }
        });
}

} // namespace fs::gui
