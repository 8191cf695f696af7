// The holdings of 200 funds (ten stocks each, in the fund site's shape) and
// the diagnosis pages of their distinct stocks: the CPU time of parsing every
// answer and filling and aggregating the two lists, as after the requests.
#include "analysis/Holdings.h"
#include "analysis/HoldingsColumns.h"
#include "analysis/StockDiagnosis.h"
#include "analysis/StockPositions.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// Each fund draws ten stocks, with replacement, from a pool of 800 codes. Stocks repeat across
// funds, and the distinct codes number at most 800.
constexpr int kFunds = 200;
constexpr int kStocksPerFund = 10;
constexpr int kStockPool = 800;

// Maps n to "600000" + n with six digits. The eight-byte buffer holds the six digits plus the
// terminator for every n in the pool.
std::string StockCode(int n) {
    char code[8];
    std::snprintf(code, sizeof code, "%06d", 600000 + n);
    return code;
}

// The first entry has no leading comma. ccRate's whole part falls from 10 for k = 0 to 1 for k =
// 9, with random hundredths.
std::string HoldingsAnswer(std::mt19937& random) {
    std::string answer = R"({"error":{"id":0,"msg":"is access"},"data":{"stock":[)";
    for (int k = 0; k < kStocksPerFund; ++k) {
        char entry[400];
        std::snprintf(
            entry, sizeof entry,
            R"(%s{"enddate":"2024-03-31","zcType":"stock","zcCode":"%s","zcName":"\u793a\u4f8b\u80a1\u4efd",)"
            R"("hold":"%u.12","price":"%u.50","totalPrice":"%u.80","ccRate":"%u.%02u","rate":"","changeRage":"0.5"})",
            k == 0 ? "" : ",", StockCode(static_cast<int>(random() % kStockPool)).c_str(),
            static_cast<unsigned>(random() % 5000), static_cast<unsigned>(random() % 300),
            static_cast<unsigned>(random() % 90000), static_cast<unsigned>(10 - k),
            static_cast<unsigned>(random() % 100));
        answer += entry;
    }
    return answer + R"(],"bond":[],"fund":[]}})";
}

// Only the score inside the J_compScore span differs from page to page.
std::string DiagnosisPage(int score) {
    return "<html><head><meta charset=\"gbk\"><title>诊股</title></head><body><div "
           "class=\"header\">同花顺诊股</div>"
           "<div class=\"mainscore\"><span>示例股份</span>（600000）<br>同花顺诊股 2024-03-13<br>看好<br>"
           "综合得分：<span class=\"J_compScore\">" +
           std::to_string(score) +
           "</span><br>诊断日期：2024-03-13<br><span>打败了66%的股票</span><br>短期趋势：主力资金净流入<br>"
           "中期趋势：处于上升通道<br>长期投资价值：机构持股占流通A股35.5%，业绩稳定<br>以上诊断内容仅供参考<"
           "/div>"
           "<div class=\"cutImgone\"><img src=\"/a.png\"></div></body></html>";
}

void BM_ParseAndAggregateHoldings(benchmark::State& state) {
    std::mt19937 random(20240313);
    std::vector<std::string> answers;
    for (int i = 0; i < kFunds; ++i) {
        answers.push_back(HoldingsAnswer(random));
    }
    std::vector<std::string> pages;
    for (int n = 0; n < kStockPool; ++n) {
        // Page n gets score 10 + n mod 90, so scores range from 10 to 99.
        pages.push_back(DiagnosisPage(10 + n % 90));
    }
    for (auto _ : state) {
        fs::FundList funds(fs::HoldingsFundColumns());
        fs::FundList stocks(fs::HoldingsStockColumns());
        for (int i = 0; i < kFunds; ++i) {
            // Building the fund rows is inside the timed loop, along with parsing and aggregating.
            const int row = funds.insertRow();
            funds.setCell(row, fs::holdings::kFundNumber, std::to_string(row + 1));
            funds.setCell(row, fs::holdings::kFundCode, std::to_string(100000 + i));
        }
        const std::vector<fs::holdings::FundRow> rows = fs::holdings::FundRowsOf(funds);
        for (int i = 0; i < kFunds; ++i) {
            fs::holdings::AppendStocks(stocks, rows[static_cast<std::size_t>(i)],
                                       fs::ParseStockPositions(answers[static_cast<std::size_t>(i)]));
        }
        std::map<std::string, fs::StockDiagnosis> diagnoses;
        for (const std::string& code : fs::holdings::DistinctStockCodes(stocks)) {
            // Subtracting 600000 undoes StockCode, turning a code back into its page index.
            fs::DiagnosisPage page =
                fs::ParseDiagnosisPage(pages[static_cast<std::size_t>(std::stoi(code) - 600000)]);
            // Stocks whose page yields no diagnosis get no map entry and are left out of
            // ApplyDiagnoses.
            if (page.diagnosis) {
                diagnoses.emplace(code, std::move(*page.diagnosis));
            }
        }
        fs::holdings::ApplyDiagnoses(stocks, diagnoses);
        fs::holdings::Aggregate(funds, stocks);
        benchmark::DoNotOptimize(funds.cell(0, fs::holdings::kFundWeightedScore));
    }
}
// Reports process CPU time, counting the work of every thread.
BENCHMARK(BM_ParseAndAggregateHoldings)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace
