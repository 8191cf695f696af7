/*
 * Runs the fund profile work for a list: PlanRun chooses between no pass, the prediction pass
 * alone or both passes; ProfileRows and SeventhReturns gather the inputs; PredictionPass,
 * ExtendedPass and DayEstimate each walk the rows in order. Every pass asks the monitor's
 * `cancelled` before its requests, hands each row's cells through `rowDone` and reports progress
 * after each row. Rows are matched back to the list by ApplyRowUpdate, which finds a row by its
 * code if the list changed meanwhile. The passes share no state of their own; only the reader and
 * store passed in are used.
 */
#include "fund/profile/FundProfile.h"

#include "fund/FundTable.h"
#include "fund/profile/EastmoneyProfile.h"
#include "fund/profile/ManagerBlock.h"
#include "fund/profile/ProfileText.h"
#include "fund/profile/RankHistory.h"
#include "fund/profile/ServiceReader.h"
#include "fund/profile/ValuationAnswer.h"
#include "lists/FundList.h"
#include "lists/FundListColumns.h"
#include "lists/SafeLinks.h"
#include "platform/ServiceAddresses.h"
#include "platform/TableStore.h"
#include "toolkit/Encoding.h"
#include "toolkit/HtmlText.h"
#include "toolkit/JsonDocument.h"
#include "toolkit/NumberText.h"
#include "toolkit/TextHelpers.h"

#include <cmath>
#include <unordered_map>

namespace fs {

// Aggregate initialisation is positional, so the four addresses must stay in the order of the
// struct's fields: fund data, valuation, fund site, profile.
ProfileServices ProfileServices::FromSettings() {
    return {ServiceBaseUrl(service::kFundData), ServiceBaseUrl(service::kFundValuation),
            ServiceBaseUrl(service::kFundSite), ServiceBaseUrl(service::kFundProfile)};
}

// With no codes only the base notice is returned; otherwise a sentence follows and the codes are
// joined by "、", so {"000001","110022"} ends in "000001、110022".
std::string SummaryFailedNotice(const std::vector<std::string>& codes) {
    std::string notice(kProfileSummaryFailedText);
    if (codes.empty()) {
        return notice;
    }
    notice += " 这些基金的概况没有读到，已跳过：";
    for (std::size_t k = 0; k < codes.size(); ++k) {
        notice += (k == 0 ? "" : "、") + codes[k];
    }
    return notice;
}

namespace FundProfile {

namespace {

// The manager block runs from this div up to the news heading; ExtendedPass also takes the heading
// alone as evidence that the answer was a fund page.
constexpr std::string_view kManagerBlockStart = "<div class=\"a-sim\">";
constexpr std::string_view kNewsHeading = "基金要闻";
// Summaries that failed one after the other before the service counts as gone.
constexpr int kSummaryFailuresBeforeGivingUp = 5;

// An empty `cancelled` callback counts as never cancelled.
bool Cancelled(const ProfileMonitor& monitor) {
    return monitor.cancelled && monitor.cancelled();
}

void Report(const ProfileMonitor& monitor, ProfileStage stage, int done, int total) {
    if (monitor.progress) {
        monitor.progress({stage, done, total});
    }
}

// An update without cells is not handed on, so a row left before any cell was filled produces no
// callback.
void Hand(const ProfileMonitor& monitor, const ProfileRowUpdate& update) {
    if (monitor.rowDone && !update.cells.empty()) {
        monitor.rowDone(update);
    }
}

// An error page where data was expected: a withdrawn or busy service.
bool LooksLikeHtml(std::string_view text) {
    // Leading spaces and line breaks are skipped; empty or blank text does not count as HTML.
    const std::string_view start = TrimAny(text, " \t\r\n");
    return start.starts_with('<');
}

} // namespace

// The checks run in a fixed order: an empty list gives its notice even with `force`, and the
// prediction limit is tested before the extended one. With limits "200" and "100", 300 rows give
// plan Nothing, 150 rows give PredictionOnly, and 80 rows give BothPasses with no notice.
RunDecision PlanRun(int rows, std::string_view predictionLimit, std::string_view extendedLimit, bool force) {
    RunDecision decision;
    if (rows <= 0) {
        decision.notice = std::string(kProfileEmptyListText);
        decision.noticeMs = 1000;
        decision.noticeSound = 2;
        return decision;
    }
    if (!force && rows > WholeNumberOf(predictionLimit)) {
        decision.notice =
            "列表信息超过" + std::string(predictionLimit) + "条，无法读取扩展信息，可在设置中修改";
        decision.noticeMs = 2000;
        decision.noticeSound = 2;
        return decision;
    }
    if (!force && rows > WholeNumberOf(extendedLimit)) {
        decision.plan = RunPlan::PredictionOnly;
        decision.notice = "列表信息超过" + std::string(extendedLimit) +
                          "条，只能显示预测信息，无法读取扩展信息，可在设置中修改";
        decision.noticeMs = 2000;
        decision.noticeSound = 2;
        return decision;
    }
    decision.plan = RunPlan::BothPasses;
    return decision;
}

// Each entry keeps its list row index beside the code, so updates can be matched back later.
std::vector<ProfileRow> ProfileRows(const FundList& list) {
    const FundListColumns& columns = FundListColumns::Instance();
    std::vector<ProfileRow> rows;
    rows.reserve(static_cast<std::size_t>(list.rowCount()));
    for (int row = 0; row < list.rowCount(); ++row) {
        rows.push_back(
            {row, std::string(list.cell(row, columns.code)), std::string(list.cell(row, columns.netValue)),
             std::string(list.cell(row, columns.netDate)), std::string(list.cell(row, columns.dayChange))});
    }
    return rows;
}

// Every code starts with empty text; a code that appears twice in `rows` shares one entry.
std::vector<std::string> SeventhReturns(TableStore& store, const std::vector<ProfileRow>& rows) {
    std::unordered_map<std::string, std::string> wanted;
    for (const ProfileRow& row : rows) {
        wanted.emplace(row.code, std::string());
    }
    {
        const auto hold = store.Hold();
        // The record number is taken before the scan so the store's position can be restored
        // afterwards.
        const int current = store.RecordNumber();
        const int count = store.RecordCount();
        std::unordered_map<std::string, bool> seen;
        store.GoFirst();
        // The count is read once, and Skip runs after each record, so the loop visits exactly
        // `count` records from the first.
        for (int k = 0; k < count; ++k, store.Skip()) {
            const std::string code = store.ReadText(FundTable::Code);
            const auto found = wanted.find(code);
            // `seen` lets only the first record of a code set its value; later records of the same
            // code are ignored, even when the first one held empty text.
            if (found != wanted.end() && seen.emplace(code, true).second) {
                found->second = store.ReadText(FundTable::SinceInception);
            }
        }
        // The store's record number is counted from 1, so returning to record `current` means
        // going first and skipping `current - 1`; for record 1 or less the store stays on the
        // first record.
        store.GoFirst();
        if (current > 1) {
            store.Skip(current - 1);
        }
    }
    std::vector<std::string> returns;
    returns.reserve(rows.size());
    for (const ProfileRow& row : rows) {
        // Every code was inserted above, so the lookup adds nothing; a code without a record gives
        // empty text.
        returns.push_back(wanted[row.code]);
    }
    return returns;
}

// Non-finite input gives nullopt. The value is first narrowed to single precision, then rounded to
// 3 decimals: -0.4567 becomes -456.7, rounds to -457 and gives -0.457.
std::optional<float> RoundedChange(double percent) {
    if (!std::isfinite(percent)) {
        return std::nullopt;
    }
    const auto change = static_cast<float>(percent);
    return static_cast<float>(std::round(static_cast<double>(change) * 1000) / 1000);
}

std::optional<float> EstimatedChange(double estimate, double netValue) {
    if (netValue == 0) {
        return std::nullopt;
    }
    return RoundedChange((estimate - netValue) / netValue * 100);
}

// Each of the seven returns gets the same change added before rating; the composite is converted
// to a 64-bit integer before it is formatted.
Prediction Predict(const std::array<std::string, 7>& returns, float change) {
    PeriodReturns predicted{};
    for (std::size_t k = 0; k < returns.size(); ++k) {
        predicted[k] = static_cast<float>(NumberOf(returns[k]) + static_cast<double>(change));
    }
    // Rated exactly as the ranking rates, so a fund whose returns did not
    // move predicts its own 综合得分 and zf grade.
    const FundScoring::Rating rating =
        FundScoring::Rate(predicted, FundScoring::ScoreWeights(), FundScoring::AmplitudeWeights());
    return {FormatNumber(static_cast<std::int64_t>(rating.composite)),
            FormatNumber(std::int64_t{rating.grade})};
}

// `i` indexes both `rows` and `seventhReturns`; a shorter `seventhReturns` makes the remaining
// rows use the three-year return.
PredictionResult PredictionPass(const std::vector<ProfileRow>& rows,
                                const std::vector<std::string>& seventhReturns,
                                const ProfileServices& services, ServiceReader& reader,
                                const ProfileMonitor& monitor) {
    const FundListColumns& columns = FundListColumns::Instance();
    const int total = static_cast<int>(rows.size());
    PredictionResult result;
    JsonDocument summary;
    // Any readable summary resets the counter, so only five consecutive failures end the pass.
    // Rows without a numeric code neither raise nor reset it.
    int failedInARow = 0;
    Report(monitor, ProfileStage::Prediction, 0, total);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ProfileRow& row = rows[i];
        if (Cancelled(monitor)) {
            result.cancelled = true;
            break;
        }
        ProfileRowUpdate update{row.row, row.code, {}};
        // Codes that are not all digits cost no request and hand no update; they still count as
        // done.
        if (!IsAllDigits(row.code)) {
            Report(monitor, ProfileStage::Prediction, ++result.rowsDone, total);
            continue;
        }
        // One JsonDocument is reused for every row's summary.
        if (!summary.Parse(reader.GetText(services.fundData + "/data/client/myfund/" + row.code, "gbk"))) {
            // One fund the service has no summary for (404, an error page)
            // costs that row only; a service that answers none at all ends
            // the pass rather than being asked for every row.
            result.summaryUnreadable = true;
            result.unreadableCodes.push_back(row.code);
            Report(monitor, ProfileStage::Prediction, ++result.rowsDone, total);
            // The fifth failure in a row is still reported as done before the loop ends.
            if (++failedInARow >= kSummaryFailuresBeforeGivingUp) {
                break;
            }
            continue;
        }
        failedInARow = 0;
        const std::string quoteCode = summary.TextAt("data[0].hqcode");
        // The net-value day the summary's returns run to, and that day's change.
        const std::string summaryDate = summary.TextAt("data[0].enddate");
        const std::string summaryChange = summary.TextAt("data[0].rate");
        std::array<std::string, 7> returns;
        // Six periods from the summary fill returns 0 to 5 (week to three years); return 6 is the
        // since-launch value.
        const char* const periods[] = {"week", "month", "tmonth", "hyear", "year", "tyear"};
        for (std::size_t k = 0; k < 6; ++k) {
            returns[k] = summary.TextAt(std::string("data[0].") + periods[k]);
        }
        // An empty or missing seventh return falls back to the three-year return in `returns[5]`.
        returns[6] = i < seventhReturns.size() && !seventhReturns[i].empty() ? seventhReturns[i] : returns[5];

        update.cells.push_back({columns.fundSize, summary.TextAt("data[0].asset")});
        update.cells.push_back({columns.inceptionDate, summary.TextAt("data[0].clrq")});
        update.cells.push_back({columns.profileText, UnescapeText(summary.TextAt("data[0].content"))});
        update.cells.push_back(
            {columns.theme1, UnescapeText(summary.TextAt("data[0].themeList[0]['field_name']"))});
        update.cells.push_back(
            {columns.theme2, UnescapeText(summary.TextAt("data[0].themeList[1]['field_name']"))});

        bool estimated = false;
        // `added` is what the day adds to every period return: nothing once
        // the day's net value is out, as the returns then already hold it.
        const auto writeEstimate = [&](float change, float added) {
            const Prediction prediction = Predict(returns, added);
            update.cells.push_back({columns.estimateToday, FloatText(change)});
            update.cells.push_back({columns.estimateComposite, prediction.composite});
            update.cells.push_back({columns.estimateGrade, prediction.grade});
            ++result.estimates;
            estimated = true;
        };
        // Without a quote code no valuation request is made, and the row goes straight to the
        // fallback.
        if (!quoteCode.empty()) {
            // A cancel here still hands on the summary cells already gathered.
            if (Cancelled(monitor)) {
                Hand(monitor, update);
                result.cancelled = true;
                break;
            }
            ++result.valuationsAsked;
            // Percent-encoded, so a quote code taken from an answer cannot
            // change what the request asks.
            std::string answer =
                reader.GetText(services.valuation + "/?module=api&controller=index&action=chart&info=vm_fd_" +
                                   PercentEncoded(quoteCode),
                               "gbk");
            // An HTML answer is treated like no answer, which leaves the fallback open.
            if (LooksLikeHtml(answer)) {
                answer.clear();
            }
            if (!answer.empty()) {
                const std::optional<std::string> estimate = ValuationEstimateText(answer);
                // An answer too short for an estimate ends the row here: the `continue` skips the
                // fallback and the rank drift, though the summary cells are still handed on.
                if (!estimate) {
                    // Too short to hold an estimate: neither estimate nor rank drift.
                    Hand(monitor, update);
                    Report(monitor, ProfileStage::Prediction, ++result.rowsDone, total);
                    continue;
                }
                // Once the day's net value is out (the evening release), the
                // published change is what the day brought and the summary's
                // returns already hold it: adding it again would count the day
                // twice, so the returns are scored as they are.
                const bool listPublished = ValuationDayPublished(answer, row.netDate);
                // The day counts as published when the valuation's session day matches the list's
                // net-value date or the summary's end date. The published change comes from the
                // list's day change if the list date matched, else from the summary's rate.
                // Otherwise the estimate is measured against the list's net value: 1.2150 on
                // 1.2000 shows 1.25 and adds 1.25.
                const bool published = listPublished || ValuationDayPublished(answer, summaryDate);
                const std::optional<float> change =
                    published ? RoundedChange(NumberOf(listPublished ? row.dayChange : summaryChange))
                              : EstimatedChange(NumberOf(*estimate), NumberOf(row.netValue));
                // A nullopt change (net value 0, non-finite input) writes nothing and leaves
                // `estimated` false, so the fallback may still fill the row.
                if (change) {
                    writeEstimate(*change, published ? 0.0F : *change);
                }
            }
        }
        // The fallback runs only when no estimate was written; its change is both shown and added
        // to the returns.
        if (!estimated && monitor.fallbackChange) {
            if (const std::optional<double> fallback = monitor.fallbackChange(row)) {
                if (const std::optional<float> change = RoundedChange(*fallback)) {
                    writeEstimate(*change, *change);
                }
            }
        }
        // Checked before the rank query, which is the row's last request.
        if (Cancelled(monitor)) {
            Hand(monitor, update);
            result.cancelled = true;
            break;
        }
        update.cells.push_back({columns.rankDrift5, RankDelta(row.code)});
        Hand(monitor, update);
        Report(monitor, ProfileStage::Prediction, ++result.rowsDone, total);
    }
    return result;
}

// A page without the block, or a block with no text, gives no lines; otherwise the plain text is
// split at CRLF.
std::vector<std::string> ManagerLines(std::string_view page) {
    const std::string block = TextBetween(page, kManagerBlockStart, kNewsHeading);
    const std::string text = block.empty() ? std::string() : HtmlToPlainText(block);
    return text.empty() ? std::vector<std::string>{} : SplitPieces(text, "\r\n");
}

// An empty tenure return gives empty text. The benchmark is the larger of the peer and index
// returns: tenure "35.2", peer "20.1" and index "25.0" give 35.2 - 25.0 = 10.2, formatted by
// RoundedText.
std::string Alpha(std::string_view tenureReturn, std::string_view peerReturn, std::string_view indexReturn) {
    if (tenureReturn.empty()) {
        return {};
    }
    const double peer = NumberOf(peerReturn);
    const double index = NumberOf(indexReturn);
    const double benchmark = GreaterThan(peer, index) ? peer : index;
    return RoundedText(NumberOf(tenureReturn) - benchmark);
}

// Maps the 28 profile fields by index onto list columns, in the record's order (0-1 position, 2-4
// rank, 5-6 size, 7-9 holders, 10-15 evaluation, 16-27 manager). The page lines supply only the
// five manager figures.
std::vector<ProfileCell> ExtendedCells(const std::vector<std::string>& managerLines,
                                       const ProfileFields& fields) {
    const FundListColumns& c = FundListColumns::Instance();
    const auto field = [&fields](std::size_t k) { return fields[k]; };
    const ManagerFigures figures = ReadManagerFigures(managerLines);
    // The manager count (field 27) is appended to the name unless it is "1": name "X" with count
    // "2" gives "X2", and an empty count leaves the name unchanged.
    std::string manager = field(22);
    if (field(27) != "1") {
        manager += field(27);
    }
    return {
        {c.sizeYearOnYear, field(5)},
        {c.sizeQuarterOnQuarter, field(6)},
        {c.currentRank, field(4)},
        {c.rankDrift, field(2)},
        {c.currentHolding, field(1)},
        {c.holdingDrift, field(0)},
        {c.variationIndex, field(3)},
        {c.retailShare, field(7)},
        {c.institutionShare, field(8)},
        {c.insiderShare, field(9)},
        {c.stockPickRating, field(10)},
        {c.returnRating, field(11)},
        {c.riskRatingF, field(12)},
        {c.stabilityRatingF, field(13)},
        {c.timingRating, field(14)},
        {c.overallRating, field(15)},
        {c.manager, manager},
        {c.careerDays, TenureDays(field(23))},
        {c.alpha, Alpha(field(24), field(25), field(26))},
        {c.tenureAssets, figures.assets},
        {c.tenureFunds, figures.funds},
        {c.managerYearReturn, figures.yearReturn},
        {c.maxReturn, figures.maxReturn},
        {c.maxDrawdown, figures.maxDrawdown},
        {c.tenureReturn, field(24)},
        {c.peerReturn, field(25)},
        {c.csi300Return, field(26)},
        {c.experienceAbility, field(16)},
        {c.returnAbility, field(17)},
        {c.riskAbilityP, field(18)},
        {c.stabilityAbilityP, field(19)},
        {c.timingAbility, field(20)},
        {c.overallAbility, field(21)},
    };
}

// Each row costs two requests, the fund page and then the profile script, with a cancel check
// before each. The pass stops at the first page that is no fund page.
ExtendedResult ExtendedPass(const std::vector<ProfileRow>& rows, const ProfileServices& services,
                            ServiceReader& reader, const ProfileMonitor& monitor) {
    const int total = static_cast<int>(rows.size());
    ExtendedResult result;
    Report(monitor, ProfileStage::Extended, 0, total);
    for (const ProfileRow& row : rows) {
        if (Cancelled(monitor)) {
            result.cancelled = true;
            break;
        }
        if (!IsAllDigits(row.code)) {
            Report(monitor, ProfileStage::Extended, ++result.rowsDone, total);
            continue;
        }
        const std::string page = reader.GetPage(services.fundSite + "/" + row.code + "/index.html");
        const std::vector<std::string> lines = ManagerLines(page);
        // No block and no fund page around it: the site refuses us (or is
        // gone), and asking it again for every row would only make that
        // worse. A fund page without the block (a money fund has no
        // manager figures) just leaves the page's cells empty.
        if (lines.empty() && page.find(kNewsHeading) == std::string::npos) {
            result.stopped = true;
            result.stoppedAtRow = row.row;
            break;
        }
        if (Cancelled(monitor)) {
            result.cancelled = true;
            break;
        }
        std::vector<std::string> missing;
        const ProfileFields fields =
            EastmoneyProfile::FetchFields(reader, services.profile, row.code, &missing);
        // Variables missed by several scripts are appended each time, so repeats are kept.
        if (!missing.empty()) {
            ++result.malformedScripts;
            result.missingStatements.insert(result.missingStatements.end(), missing.begin(), missing.end());
        }
        // ExtendedCells always returns cells, so every row that gets this far is handed on, even
        // with all fields empty.
        Hand(monitor, {row.row, row.code, ExtendedCells(lines, fields)});
        Report(monitor, ProfileStage::Extended, ++result.rowsDone, total);
    }
    return result;
}

// One request per row with a numeric code; the GBK body is converted to UTF-8 and an HTML answer
// is cleared.
DayEstimateResult DayEstimate(const std::vector<ProfileRow>& rows, const ProfileServices& services,
                              ServiceReader& reader, const ProfileMonitor& monitor) {
    const int column = FundListColumns::Instance().estimateToday;
    const int total = static_cast<int>(rows.size());
    DayEstimateResult result;
    Report(monitor, ProfileStage::DayEstimate, 0, total);
    for (const ProfileRow& row : rows) {
        if (Cancelled(monitor)) {
            result.cancelled = true;
            break;
        }
        if (IsAllDigits(row.code)) {
            std::string text =
                GbkToUtf8(reader.Get(services.fundSite + "/interface/net/flashNew/0_" + row.code).body);
            if (LooksLikeHtml(text)) {
                text.clear();
            }
            // Appending "|" makes TextBefore find a separator even when the body has none, so the
            // whole body is used then. Only the text before the first "|" is split at ";":
            // "a;b;c;1.23;e|x" gives five pieces and writes "1.23".
            const std::vector<std::string> pieces = SplitPieces(TextBefore(text + "|", "|"), ";");
            // Fewer than five pieces (an empty or cleared body) writes nothing, and the row still
            // counts as done.
            if (pieces.size() >= 5) {
                Hand(monitor, {row.row, row.code, {{column, pieces[3]}}});
                ++result.written;
            }
        }
        Report(monitor, ProfileStage::DayEstimate, ++result.rowsDone, total);
    }
    return result;
}

std::string RankDelta(std::string_view code) {
    return RankDeltaText(QueryRankHistory(code));
}

// The stored row index is tried first. If it is out of range or now holds another code, the list
// is searched top to bottom for the first row with that code: an update for row 5 lands in row 4
// once an earlier row was removed.
bool ApplyRowUpdate(FundList& list, const ProfileRowUpdate& update) {
    const int codeColumn = FundListColumns::Instance().code;
    int row = update.row;
    if (row < 0 || row >= list.rowCount() || list.cell(row, codeColumn) != update.code) {
        row = -1;
        for (int k = 0; k < list.rowCount(); ++k) {
            if (list.cell(k, codeColumn) == update.code) {
                row = k;
                break;
            }
        }
    }
    if (row < 0) {
        return false;
    }
    for (const ProfileCell& cell : update.cells) {
        list.setCell(row, cell.column, cell.text);
    }
    // True only when the update's cells were written; an update whose code no row holds is
    // dropped.
    return true;
}

} // namespace FundProfile

} // namespace fs
