/*
 * Holds a fixed table of ranking queries for fund_info_zonghe1, each tied to a button's object
 * name, with functions to look a strategy up, run it through a CloudClient and turn the returned
 * codes into box text. The strategy overload of RunCloudStrategy runs the statement through the
 * statement overload, which reads column 0 of every row. It then sends a second COUNT query to
 * check that the ordering expression holds a value for at least one fund. When it holds none, the
 * codes are dropped and `waiting` is set, so the caller shows StrategyWaitingNotice instead of a
 * list.
 */
#include "cloud/CloudStrategies.h"

#include "cloud/CloudClient.h"

namespace fs {

namespace {

// What the empty ordering columns wait for.
constexpr std::string_view kScoreFromUploads = "排位上传后的每日刷新（综合得分）";
constexpr std::string_view kPlaceFromUploads = "排位上传后的每日刷新（排位）";
constexpr std::string_view kTwentyDaysOfUploads = "至少21个交易日的排位上传（再经每日刷新）";

// A macro rather than a constant, so the preprocessor can join it to the neighbouring literals
// into one statement string at compile time. It leaves out the 债券型 and 短期理财 fund types and every
// name containing 定. It is undefined right after the table so it does not leak past it.
#define FS_COMMON_FILTER "where `fundtype`<>'债券型' and `fundtype`<>'短期理财' and `name` not like '%定%'"

// Page order is array order. Each `orderedBy` must be the statement's ORDER BY expression exactly,
// because it is pasted into the COUNT query. Not every statement carries the common filter: 按钮3,
// 按钮14, 按钮17 and 按钮25 have none.
constexpr CloudStrategy kStrategies[] = {
    {"按钮3", "【Pindle-热点追高】", "高分、多头排列、成长趋势、按分排序",
     "SELECT `code` FROM fund_info_zonghe1 where fund_rank_czqs>10000 and duotou>10000 ORDER BY `score_zh` "
     "desc limit 100",
     "`score_zh`", kScoreFromUploads},
    {"按钮6", "【天天基金-基金综合分】", "基金综合分排序",
     "SELECT `code` FROM fund_info_zonghe1 " FS_COMMON_FILTER " ORDER BY `fund_kpi_zh` desc limit 100",
     "`fund_kpi_zh`", "基金综合评分（由数据库维护者载入）"},
    {"按钮7", "【天天基金-经理综合分】", "经理综合分排序",
     "SELECT `code` FROM fund_info_zonghe1 " FS_COMMON_FILTER " ORDER BY `pm_kpi_zh` desc limit 100",
     "`pm_kpi_zh`", "基金经理综合评分（由数据库维护者载入）"},
    {"按钮8", "【天天基金-综合分】", "基金、经理综合分之和排序",
     "SELECT `code` FROM fund_info_zonghe1 " FS_COMMON_FILTER
     " ORDER BY `fund_kpi_zh`+`pm_kpi_zh` desc limit 100",
     "`fund_kpi_zh`+`pm_kpi_zh`", "基金和基金经理的综合评分（由数据库维护者载入）"},
    {"按钮9", "【天天基金-综合分+抗风险】", "基金、经理综合分，基金、经理抗风险分之和排序",
     "SELECT `code` FROM fund_info_zonghe1 " FS_COMMON_FILTER
     " ORDER BY `fund_kpi_zh`+`pm_kpi_zh`+`fund_kpi_kfx`+`pm_kpi_kfx` desc limit 100",
     "`fund_kpi_zh`+`pm_kpi_zh`+`fund_kpi_kfx`+`pm_kpi_kfx`",
     "基金和基金经理的综合评分与抗风险评分（由数据库维护者载入）"},
    {"按钮10", "【Pindle-同类位置排序】", "全网同类基金收益位置排行",
     "SELECT `code` FROM fund_info_zonghe1 " FS_COMMON_FILTER " ORDER BY `fund_rank_now` desc limit 100",
     "`fund_rank_now`", kPlaceFromUploads},
    {"按钮11", "【Pindle-5日上冲】", "基金5日上冲幅度排序",
     "SELECT `code` FROM fund_info_zonghe1 " FS_COMMON_FILTER " ORDER BY `fund_rank_5` desc limit 100",
     "`fund_rank_5`", "至少6个交易日的排位上传（再经每日刷新）"},
    {"按钮12", "【Pindle-20日上冲】", "基金20日上冲幅度排序",
     "SELECT `code` FROM fund_info_zonghe1 " FS_COMMON_FILTER " ORDER BY `fund_rank_20` desc limit 100",
     "`fund_rank_20`", kTwentyDaysOfUploads},
    {"按钮13", "【Pindle-20日上冲】", "基金20日上冲、且排位在前20%、按排位排序",
     "SELECT `code` FROM fund_info_zonghe1 " FS_COMMON_FILTER
     " and fund_rank_now>0.8 ORDER BY `fund_rank_20` desc limit 100",
     "`fund_rank_20`", kTwentyDaysOfUploads},
    {"按钮14", "【Pindle-经理年限】", "按基金经理工作年限排序",
     "SELECT `code` FROM fund_info_zonghe1  ORDER BY `pm_work_days` desc limit 100", "`pm_work_days`",
     "基金经理任职天数（由数据库维护者载入）"},
    {"按钮17", "【Pindle-经理年化】", "按基金经理年化收益率排序",
     "SELECT `code` FROM fund_info_zonghe1  ORDER BY `pm_kpi_year_ave` desc limit 100", "`pm_kpi_year_ave`",
     "基金经理年化收益率（由数据库维护者载入）"},
    {"按钮18", "【Pindle-5平均排位】", "按5日平均排位排序",
     "SELECT `code` FROM fund_info_zonghe1 " FS_COMMON_FILTER " ORDER BY `fund_rank_ma5` desc limit 100",
     "`fund_rank_ma5`", kPlaceFromUploads},
    {"按钮20", "【Pindle-20平均排位】", "按20日平均排位排序",
     "SELECT `code` FROM fund_info_zonghe1 " FS_COMMON_FILTER " ORDER BY `fund_rank_ma20` desc limit 100",
     "`fund_rank_ma20`", kPlaceFromUploads},
    // The caption says 120 but the statement orders by the 60-record average,
    // and the next button's by the 120-record one: kept as the server side
    // expects them.
    {"按钮23", "【Pindle-120平均排位】", "按120日平均排位排序",
     "SELECT `code` FROM fund_info_zonghe1 " FS_COMMON_FILTER " ORDER BY `fund_rank_ma60` desc limit 100",
     "`fund_rank_ma60`", kPlaceFromUploads},
    {"按钮24", "【Pindle-经理阿尔法】", "按经理阿尔法值排序",
     "SELECT `code` FROM fund_info_zonghe1 " FS_COMMON_FILTER " ORDER BY `fund_rank_ma120` desc limit 100",
     "`fund_rank_ma120`", kPlaceFromUploads},
    {"按钮25", "【Pindle-亡命追高】", "高分、按分排序",
     "SELECT `code` FROM fund_info_zonghe1 ORDER BY `score_zh` desc limit 100", "`score_zh`",
     kScoreFromUploads},
};

#undef FS_COMMON_FILTER

} // namespace

// The span covers the static array, so its elements and any pointer into it stay valid for the
// whole run.
std::span<const CloudStrategy> CloudStrategies() {
    return kStrategies;
}

// A linear scan that returns the first entry whose button name matches exactly. It points into the
// static table and is nullptr when nothing matches.
const CloudStrategy* CloudStrategyOfButton(std::string_view button) {
    for (const CloudStrategy& strategy : kStrategies) {
        if (strategy.button == button) {
            return &strategy;
        }
    }
    return nullptr;
}

CloudStrategyAnswer RunCloudStrategy(CloudClient& client, const CloudStrategy& strategy) {
    CloudStrategyAnswer answer;
    answer.codes = RunCloudStrategy(client, strategy.statement, &answer.executed);
    // An empty list, whether from a failed statement or from one row or none, skips the COUNT
    // query and leaves `waiting` false.
    if (answer.codes.empty()) {
        return answer;
    }
    // Sorting by a column no fund has a value in gives the table's own order:
    // a list that looks ranked but is not.
    CloudClient::QueryAnswer filled = client.Query("SELECT COUNT(*) FROM fund_info_zonghe1 WHERE (" +
                                                   std::string(strategy.orderedBy) + ") IS NOT NULL");
    std::int64_t count = 0;
    // The list is dropped only when the COUNT query ran, its result could be read and it gave
    // zero. A failed count keeps the codes. Wrapping the expression in parentheses tests a sum as
    // a whole. For 按钮8, a fund with `fund_kpi_zh` set but `pm_kpi_zh` NULL has a NULL sum, so if
    // every fund is like that, the count is 0 and the strategy waits.
    if (filled.executed && filled.result.ReadInteger(0, count) && count == 0) {
        answer.codes.clear();
        answer.waiting = true;
    }
    return answer;
}

// Joins the caption, the `waitsFor` text and the closing sentence.
std::string StrategyWaitingNotice(const CloudStrategy& strategy) {
    return std::string(strategy.title) + "还没有可排序的数据，在等：" + std::string(strategy.waitsFor) +
           "。【我的查询】留空。";
}

// The `executed` out-parameter is optional. It is written before anything else, so the caller
// learns whether the statement ran even when no codes come back.
std::vector<std::string> RunCloudStrategy(CloudClient& client, std::string_view statement, bool* executed) {
    std::vector<std::string> codes;
    CloudClient::QueryAnswer answer = client.Query(statement);
    if (executed != nullptr) {
        *executed = answer.executed;
    }
    if (!answer.executed) {
        return codes;
    }
    CloudResult& result = answer.result;
    const std::int64_t rows = result.RowCount();
    // A single row counts as no answer, as it always has for these lists.
    if (rows <= 1) {
        return codes;
    }
    // Each pass reads column 0 of the current row and then calls NextRow. A row whose text cannot
    // be read is skipped, so the list may be shorter than `rows`.
    for (std::int64_t i = 0; i < rows; ++i) {
        std::string code;
        if (result.ReadText(0, code)) {
            codes.push_back(std::move(code));
        }
        result.NextRow();
    }
    return codes;
}

// Every code, the last one included, gets "\r\n". For example, {"A","B"} gives "A\r\nB\r\n", and
// an empty list gives an empty string.
std::string StrategyBoxText(const std::vector<std::string>& codes) {
    std::string text;
    for (const std::string& code : codes) {
        text += code;
        text += "\r\n";
    }
    return text;
}

} // namespace fs
