// The full-market download from the answer's bytes to both fund tables on
// disk, with a 20,000-fund answer in the fund-list service's shape (about
// 14 MB): the text check, the parse, the rating of every fund and the two
// table files. Goal: under 150 ms for the whole road.

#include "ScratchFolder.h"
#include "fund/FundTable.h"
#include "fund/MarketDownload.h"
#include "fund/MarketFundRecord.h"
#include "fund/MarketListText.h"
#include "platform/DataDirectory.h"
#include "platform/TableStore.h"
#include "toolkit/JsonDocument.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The number of funds in the generated answer. BM_AnswerToBothTables raises an error unless
// StoreMarket reports exactly this many, and BM_RateEveryFund rates positions 0 to kFunds − 1.
constexpr int kFunds = 20000;

using fs::bench::ScratchFolder;

// A small deterministic generator, so every run sees the same answer.
class Numbers {
public:
    // Each call advances a 64-bit linear congruential state, which wraps modulo 2^64 as unsigned
    // arithmetic does. It returns bits 33 to 63, so the result is always below 2^31. The high bits
    // are kept because the low bits of such a generator repeat with short periods.
    std::uint32_t Next() {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(state_ >> 33);
    }
    // A percent text with two decimals between -range and +range.
    std::string Percent(int range) {
        // The modulus has range × 200 + 1 values, shifted down by range × 100. For example, range
        // 3 yields hundredths from −300 to 300.
        const int hundredths =
            static_cast<int>(Next() % static_cast<std::uint32_t>(range * 200 + 1)) - range * 100;
        // Integer division truncates toward zero, so hundredths −45 gives whole 0 and cents 45,
        // and to_string(0) would drop the sign. The explicit "-" turns this into "-0.45". For
        // −345, whole is −3 and carries its own sign, giving "-3.45".
        const int whole = hundredths / 100;
        const int cents = std::abs(hundredths % 100);
        return std::string(hundredths < 0 && whole == 0 ? "-" : "") + std::to_string(whole) + "." +
               (cents < 10 ? "0" : "") + std::to_string(cents);
    }
    // Builds a string body of `characters` escape sequences, each chosen by the low four bits of
    // Next() from the sixteen-entry table, so the parse has escapes to decode.
    std::string Escaped(int characters) {
        static const char* const kUnits[] = {"\\u6613", "\\u65b9", "\\u8fbe", "\\u84dd", "\\u7b79", "\\u7cbe",
                                             "\\u9009", "\\u6df7", "\\u5408", "\\u503a", "\\u5238", "\\u6307",
                                             "\\u6570", "\\u589e", "\\u5f3a", "\\u578b"};
        std::string text;
        for (int i = 0; i < characters; ++i) {
            text += kUnits[Next() % 16];
        }
        return text;
    }

private:
    // A fixed seed: every new Numbers gives the same sequence, which is why each MarketAnswer call
    // returns the same text.
    std::uint64_t state_ = 20211121;
};

// The service's answer: g({"error":…,"data":{"data":{"f000123":{32 members},…}}}).
std::string MarketAnswer(int funds) {
    Numbers numbers;
    std::string answer = R"(g({"error":{"id":0,"msg":"is access"},"data":{"data":{)";
    // About 720 bytes per fund, so 20,000 funds reserve roughly 14 MB up front instead of
    // reallocating as the text grows.
    answer.reserve(static_cast<std::size_t>(funds) * 720);
    for (int i = 0; i < funds; ++i) {
        // Because * and % bind left to right before +, this is 100000 + (i × 37 mod 900000). For i
        // below 20,000, i × 37 stays under 740,000, so the modulus never wraps and each fund gets
        // a distinct six-digit code. For example, i = 2 gives "100074".
        const std::string code = std::to_string(100000 + i * 37 % 900000);
        const std::string net = "1." + std::to_string(1000 + numbers.Next() % 9000);
        // Every seventh fund, starting with fund 0, carries empty strings in F011, F014N_FUND33
        // and F015N_FUND33. Other funds reuse one drawn percent for all three fields.
        const std::string young = i % 7 == 0 ? "\"\"" : "\"" + numbers.Percent(90) + "\"";
        if (i > 0) {
            answer += ',';
        }
        // Each fund object has 32 members. The six net-value members share one value, several
        // texts are constant, and only the names, type name and percents vary.
        answer += "\"f" + code + "\":{\"code\":\"" + code + "\",\"typename\":\"" + numbers.Escaped(3) +
                  "\",\"net\":\"" + net + "\",\"name\":\"" + numbers.Escaped(10) +
                  "\",\"type\":\"hhx\",\"totalnet\":\"" + net + "\",\"newnet\":\"" + net +
                  "\",\"newtotalnet\":\"" + net + "\",\"newdate\":\"2026-12-11\",\"net1\":\"" + net +
                  "\",\"totalnet1\":\"" + net + "\",\"ranges\":\"0.0045\",\"rate\":\"" + numbers.Percent(3) +
                  "\",\"syrate\":\"" + numbers.Percent(3) +
                  "\",\"shstat\":\"\\u5f00\\u653e\",\"sgstat\":\"\\u5f00\\u653e\",\"dt\":\"1\","
                  "\"buy\":\"1\",\"clrq\":\"2018-02-07\",\"orgid\":\"T000001234\",\"orgname\":\"" +
                  numbers.Escaped(8) + "\",\"SYENDDATE\":\"2026-12-11\",\"prerate\":\"" + numbers.Percent(3) +
                  "\",\"F003N_FUND33\":\"" + numbers.Percent(8) + "\",\"F005\":\"" + numbers.Percent(40) +
                  "\",\"F008\":\"" + numbers.Percent(20) + "\",\"F009\":\"" + numbers.Percent(40) +
                  "\",\"F010\":\"" + numbers.Percent(60) + "\",\"F011\":" + young + ",\"F012\":\"" +
                  numbers.Percent(300) + "\",\"F014N_FUND33\":" + young + ",\"F015N_FUND33\":" + young + "}";
    }
    answer += "}}})";
    return answer;
}

// A function-local static: the 14 MB answer is generated once, on first use, and shared by every
// benchmark, so its generation is never timed.
const std::string& Answer() {
    static const std::string answer = MarketAnswer(kFunds);
    return answer;
}

// Only the two weight sets are filled from the default texts; every other option, including the
// cap, keeps its default.
fs::MarketDownloadOptions Options() {
    fs::MarketDownloadOptions options;
    options.scoreWeights = fs::WeightsFromTexts(fs::kDefaultScoreWeightTexts);
    options.amplitudeWeights = fs::WeightsFromTexts(fs::kDefaultAmplitudeWeightTexts);
    return options;
}

// Bytes to both tables on disk: what a download does once the answer is in.
void BM_AnswerToBothTables(benchmark::State& state) {
    const ScratchFolder folder;
    // Points the data directory at the scratch folder and resets it to empty before returning. A
    // break out of the loop still reaches that reset. The folder is destroyed after the reset.
    fs::SetDataDirectoryOverride(folder.Path());
    fs::TableStore store;
    // Both tables are opened before the loop, so opening is not part of the timed work.
    fs::FundTable::Open(store, fs::FundTable::DownloadPath());
    fs::FundTable::Open(store, fs::FundTable::RankedPath());
    const fs::MarketDownloadOptions options = Options();
    fs::MarketDownloadSession session;
    for (auto _ : state) {
        // The answer is copied with timing paused because ListAnswerText takes the bytes by move,
        // so each iteration needs a fresh copy.
        state.PauseTiming();
        std::string bytes = Answer(); // as the request hands it over
        state.ResumeTiming();
        session.responseText = fs::ListAnswerText(std::move(bytes));
        const bool parsed = fs::ParseMarketList(session.responseText, session.document);
        const fs::MarketDownloadResult result = fs::StoreMarket(session.document, options, store);
        // Checked on every iteration; after SkipWithError the loop is left at once so no broken
        // result is timed further.
        if (!parsed || result.status != fs::MarketDownloadStatus::Stored || result.fundCount != kFunds) {
            state.SkipWithError("the answer was not stored");
            break;
        }
    }
    // The answer's size in megabytes, reported beside the time.
    state.counters["MB"] = static_cast<double>(Answer().size()) / 1e6;
    fs::SetDataDirectoryOverride("");
}
BENCHMARK(BM_AnswerToBothTables)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// The parts: text check and parse alone, and rating plus tables alone.
void BM_AnswerToDocument(benchmark::State& state) {
    fs::MarketDownloadSession session;
    for (auto _ : state) {
        state.PauseTiming();
        std::string bytes = Answer();
        state.ResumeTiming();
        session.responseText = fs::ListAnswerText(std::move(bytes));
        benchmark::DoNotOptimize(fs::ParseMarketList(session.responseText, session.document));
    }
}
BENCHMARK(BM_AnswerToDocument)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DocumentToBothTables(benchmark::State& state) {
    const ScratchFolder folder;
    fs::SetDataDirectoryOverride(folder.Path());
    fs::TableStore store;
    fs::FundTable::Open(store, fs::FundTable::DownloadPath());
    fs::FundTable::Open(store, fs::FundTable::RankedPath());
    fs::JsonDocument document;
    // The document is parsed once, outside the loop, so each iteration times only StoreMarket
    // writing the same funds into the same store.
    fs::ParseMarketList(Answer(), document);
    const fs::MarketDownloadOptions options = Options();
    for (auto _ : state) {
        benchmark::DoNotOptimize(fs::StoreMarket(document, options, store).fundCount);
    }
    fs::SetDataDirectoryOverride("");
}
BENCHMARK(BM_DocumentToBothTables)->Unit(benchmark::kMillisecond)->UseRealTime();

// The per-fund work alone: twelve look-ups, the cap, the scoring and the ratios.
void BM_RateEveryFund(benchmark::State& state) {
    fs::JsonDocument document;
    fs::ParseMarketList(Answer(), document);
    // Selects the inner fund map. The "[k]" look-ups below pick its k-th fund by position.
    const fs::JsonDocument funds = document.DocumentAt("data.data");
    const fs::MarketDownloadOptions options = Options();
    for (auto _ : state) {
        for (int k = 0; k < kFunds; ++k) {
            // Rates one fund from its texts with the options' cap and weights. The composite is
            // kept alive so the compiler cannot drop the work.
            const fs::MarketFundRecord record =
                fs::RateMarketFund(fs::ReadMarketFundTexts(funds.DocumentAt("[" + std::to_string(k) + "]")),
                                   options.cap, options.scoreWeights, options.amplitudeWeights);
            benchmark::DoNotOptimize(record.rating.composite);
        }
    }
}
BENCHMARK(BM_RateEveryFund)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
