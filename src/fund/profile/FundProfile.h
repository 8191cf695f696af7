#pragma once

#include "fund/FundScoring.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The fund profile: the two passes behind "显示扩展信息" and the day
// estimate behind "预测当日". They run off the window thread: the caller
// takes the rows it needs from the list (ProfileRows), the passes fetch one
// request after another and hand each finished row back as cell updates,
// which the caller applies to the list (ApplyRowUpdate) on its own thread.
namespace fs {

class FundList;
class ServiceReader;
class TableStore;

// What the passes read of one list row.
struct ProfileRow {
    int row = 0;
    std::string code;
    std::string netValue;  // 净值
    std::string netDate;   // 净值日期
    std::string dayChange; // 日
};

struct ProfileCell {
    int column = 0;
    std::string text;
};

// The cells one pass filled in one row. `code` is the row's code when the
// pass read it, so a caller whose list changed meanwhile finds the row again.
struct ProfileRowUpdate {
    int row = 0;
    std::string code;
    std::vector<ProfileCell> cells;
};

enum class ProfileStage { Prediction, Extended, DayEstimate };

struct ProfileProgress {
    ProfileStage stage = ProfileStage::Prediction;
    int done = 0; // rows finished
    int total = 0;
};

// How a caller follows and stops a pass; every member may be empty. The
// callbacks run on the pass's thread; `progress` is called with 0 rows done
// when a pass starts and after every row. `cancelled` is asked before every
// request: once it says true the pass hands back what the row has so far
// and stops.
struct ProfileMonitor {
    std::function<void(const ProfileRowUpdate&)> rowDone;
    std::function<void(const ProfileProgress&)> progress;
    std::function<bool()> cancelled;
    // The prediction pass asks it for a row the valuation service gave no
    // estimate: today's change in percent from elsewhere (the holdings
    // look-through), or nothing.
    std::function<std::optional<double>(const ProfileRow&)> fallbackChange;
};

// The base URLs of the services the passes use ("基金数据", "基金估值",
// "基金网站", "基金档案").
struct ProfileServices {
    std::string fundData;
    std::string valuation;
    std::string fundSite;
    std::string profile;

    // The addresses of the settings file's "服务地址" section (or the public ones).
    static ProfileServices FromSettings();
};

// Notices of the passes, as users know them.
inline constexpr std::string_view kProfileEmptyListText = "空列表，逗我玩呢？";
inline constexpr std::string_view kProfileSummaryFailedText = "读网解析失败~";
// The notice of a prediction pass that skipped rows: which funds' summaries
// could not be read.
std::string SummaryFailedNotice(const std::vector<std::string>& codes);
inline constexpr std::string_view kProfileFinishedText = "扩展信息读取完毕！";
inline constexpr std::string_view kProfileStartText =
    "正在下载数据，数据量大，请稍候~\r\n\r\n为什么不做多线程等优化，因为作者已经做了后台多线程，"
    "等几十种优化方式，\r\n得出的结论是：任何前台的动态、人性化体验，都影响性能。\r\n"
    "还是老实卡着吧，能快20-60秒呢！";
// Said once when the valuation service answered no row (withdrawn, blocked).
inline constexpr std::string_view kProfileNoEstimateText =
    "估值服务没有给出任何估值（可能已停止提供），“当日预测”留空。";
// Said once when the day-change service answered no row.
inline constexpr std::string_view kDayEstimateNothingText = "净值服务没有给出任何数据，“当日预测”未更新。";

namespace FundProfile {

// What "显示扩展信息" does with a list of `rows` rows.
enum class RunPlan {
    Nothing,        // empty or too long: only the notice
    PredictionOnly, // the notice, then the prediction pass alone
    BothPasses,     // prediction, then extended pass, no notice
};

struct RunDecision {
    RunPlan plan = RunPlan::Nothing;
    // Empty when there is nothing to say; with its display time and sound.
    std::string notice;
    int noticeMs = 0;
    int noticeSound = 0;
};

// The limits of the settings page: "预测信息数量" and "额外信息数量" as
// their boxes read, and whether "提示后强制进行" is selected (then both
// limits are ignored and no notice is shown).
RunDecision PlanRun(int rows, std::string_view predictionLimit, std::string_view extendedLimit, bool force);

// The rows of a list as the passes read them, top to bottom.
std::vector<ProfileRow> ProfileRows(const FundList& list);

// The seventh return of the prediction: the since-launch return (成立) each
// code was ranked with, as the store's current table holds it (after the
// download's cap), first record of that code, read in one pass over the
// table; codes without a record or without a value are left out. The
// store's current record is kept.
std::vector<std::string> SeventhReturns(TableStore& store, const std::vector<ProfileRow>& rows);

struct PredictionResult {
    int rowsDone = 0;
    bool cancelled = false;
    // Some fund summaries could not be read ("读网解析失败~"): those rows
    // were skipped, their cells left as they were, and the pass went on
    // (unless the service failed for several rows in a row).
    bool summaryUnreadable = false;
    std::vector<std::string> unreadableCodes;
    // Rows that asked the valuation service, and rows that got an estimate.
    int valuationsAsked = 0;
    int estimates = 0;
};

// The prediction pass over the rows: summary (size, launch date, themes,
// description), today's estimate with the predicted composite and zf grade,
// and the rank drift. `seventhReturns` runs parallel to `rows` (empty text:
// the summary's three-year return stands in). After the evening release
// (the valuation's session day is the net-value day of the list or of the
// summary) "当日预测" is the published change and the returns are scored
// as they are.
PredictionResult PredictionPass(const std::vector<ProfileRow>& rows,
                                const std::vector<std::string>& seventhReturns,
                                const ProfileServices& services, ServiceReader& reader,
                                const ProfileMonitor& monitor = {});

struct ExtendedResult {
    int rowsDone = 0;
    bool cancelled = false;
    // A fund page without the manager block and without the page's news
    // heading (no fund page at all: blocked, an error page): the pass ended
    // at `stoppedAtRow` without the closing steps.
    bool stopped = false;
    int stoppedAtRow = -1;
    // Profile scripts that lacked a statement a part reads, and the
    // variables they lacked (as often as they were missed).
    int malformedScripts = 0;
    std::vector<std::string> missingStatements;
    // True when every row was done: the caller refreshes the market index
    // and says "扩展信息读取完毕！".
    bool complete() const { return !cancelled && !stopped; }
};

// The extended pass: the fund page's manager block and the Eastmoney profile
// record of every row.
ExtendedResult ExtendedPass(const std::vector<ProfileRow>& rows, const ProfileServices& services,
                            ServiceReader& reader, const ProfileMonitor& monitor = {});

struct DayEstimateResult {
    int rowsDone = 0;
    int written = 0;
    bool cancelled = false;
};

// "预测当日": the newest record of the fund site's day-change service, its
// fourth piece (the day's change in percent) into "当日预测".
DayEstimateResult DayEstimate(const std::vector<ProfileRow>& rows, const ProfileServices& services,
                              ServiceReader& reader, const ProfileMonitor& monitor = {});

// The day's change in percent of an estimate against the net value, as
// single precision rounded to 3 decimal places: 1.2000 and 1.2150 give 1.25.
// nullopt for a net value of 0.
std::optional<float> EstimatedChange(double estimate, double netValue);
// A change in percent stored the same way (single precision, 3 decimals).
std::optional<float> RoundedChange(double percent);

// The predicted composite and zf grade: the seven returns (week, month,
// quarter, half year, year, three years, since launch) each with the change
// added, rated as the ranking rates with the process-wide weights: the
// composite is trunc(score - amplitude) and the grade that of (composite,
// amplitude). Returns equal to the ranked ones and a change of 0 give the
// fund's own 综合得分 and zf grade.
struct Prediction {
    std::string composite;
    std::string grade;
};
Prediction Predict(const std::array<std::string, 7>& returns, float change);

// The cloud rank drift of a fund (empty without a cloud connection).
std::string RankDelta(std::string_view code);

// Writes an update into the list: into its row when that row still holds
// the code, else into the first row that does; dropped when no row does.
// False when dropped.
bool ApplyRowUpdate(FundList& list, const ProfileRowUpdate& update);

// The manager columns from the lines of the fund page's manager block and
// the profile record (extended pass, one row).
std::vector<ProfileCell> ExtendedCells(const std::vector<std::string>& managerLines,
                                       const std::array<std::string, 28>& fields);

// The alpha of the manager: the tenure return (field 24) minus the larger of
// the peer return (25) and the CSI 300 return (26), rounded to 2 decimals.
// Empty when there is no tenure return.
std::string Alpha(std::string_view tenureReturn, std::string_view peerReturn, std::string_view indexReturn);

// The lines of the manager block of a fund page (between
// <div class="a-sim"> and "基金要闻", as plain text); empty when the page
// has no block.
std::vector<std::string> ManagerLines(std::string_view page);

} // namespace FundProfile

} // namespace fs
