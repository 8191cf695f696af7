// The full-market download: one answer of 20,000 funds (about 14 MB, in the
// service's shape: g( ... ) around an object keyed by "f" + code, 32 members
// per fund), parsed once and read by path, twelve values per fund.
#include "toolkit/JsonDocument.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>

namespace {

constexpr int kFunds = 20000;

std::string Escaped(std::mt19937& random, int characters) {
    std::string text;
    char unit[8];
    for (int i = 0; i < characters; ++i) {
        std::snprintf(unit, sizeof unit, "\\u%04x", 0x4E00 + static_cast<int>(random() % 0x5000));
        text += unit;
    }
    return text;
}

std::string Percent(std::mt19937& random) {
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(random() % 20000) / 100.0 - 50.0);
    return std::string("\"") + text + "\"";
}

std::string MakeAnswer() {
    std::mt19937 random(20240315);
    std::string json = R"(g({"error":{"id":0,"msg":"is access"},"data":{"data":{)";
    for (int i = 0; i < kFunds; ++i) {
        char code[8];
        std::snprintf(code, sizeof code, "%06d", 100000 + i * 7);
        const std::string quotedCode = std::string("\"") + code + "\"";
        // Young funds have no long-period returns yet.
        const bool young = i % 10 == 0;
        const bool veryYoung = i % 25 == 0;
        json += i > 0 ? ",\"f" : "\"f";
        json += code;
        json +=
            "\":{\"code\":" + quotedCode + ",\"typename\":\"" + Escaped(random, 3) +
            "\",\"net\":" + Percent(random) + ",\"name\":\"" +
            Escaped(random, 8 + static_cast<int>(random() % 8)) +
            "\",\"type\":\"hhx\",\"totalnet\":" + Percent(random) + ",\"newnet\":" + Percent(random) +
            ",\"newtotalnet\":" + Percent(random) +
            ",\"newdate\":\"2024-03-15\",\"net1\":" + Percent(random) + ",\"totalnet1\":" + Percent(random) +
            ",\"ranges\":" + Percent(random) + ",\"rate\":" + Percent(random) +
            ",\"syrate\":" + Percent(random) + ",\"shstat\":\"" + Escaped(random, 2) + "\",\"sgstat\":\"" +
            Escaped(random, 2) +
            "\",\"dt\":\"1\",\"buy\":\"1\",\"clrq\":\"2018-02-07\",\"orgid\":\"T000001234\",\"orgname\":\"" +
            Escaped(random, 6) + "\",\"SYENDDATE\":\"2024-03-15\",\"prerate\":" + Percent(random) +
            ",\"F003N_FUND33\":" + Percent(random) + ",\"F005\":" + Percent(random) +
            ",\"F008\":" + Percent(random) + ",\"F009\":" + Percent(random) + ",\"F010\":" + Percent(random) +
            ",\"F011\":" + (veryYoung ? std::string("\"\"") : Percent(random)) +
            ",\"F012\":" + Percent(random) +
            ",\"F014N_FUND33\":" + (young ? std::string("null") : Percent(random)) +
            ",\"F015N_FUND33\":" + (young ? std::string("null") : Percent(random)) + "}";
    }
    json += "}}})";
    return json;
}

const std::string& Answer() {
    static const std::string answer = MakeAnswer();
    return answer;
}

// What the caller parses: the answer without "g(" and ")".
std::string_view Unwrapped() {
    return std::string_view(Answer()).substr(2, Answer().size() - 3);
}

// The twelve reads of one fund, paths built as text the way the download
// builds them.
std::size_t ReadFund(const fs::JsonDocument& document, int k) {
    static const char* const kSuffixes[] = {".code", ".name", ".newnet", ".prerate", "[23]",  ".F008",
                                            ".F009", ".F010", ".F011",   "[31]",     ".F012", ".newdate"};
    const std::string prefix = "data.data[" + std::to_string(k) + "]";
    std::size_t bytes = 0;
    for (const char* suffix : kSuffixes) {
        bytes += document.TextAt(prefix + suffix).size();
    }
    return bytes;
}

void SetCounters(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(Unwrapped().size()));
    state.counters["funds"] = kFunds;
    state.counters["MB"] = static_cast<double>(Unwrapped().size()) / 1e6;
    state.counters["per_fund"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kFunds,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// What the HTTP client hands over: the body as a string of its own, already
// in memory; the caller cuts "g(" and ")" and gives it to the document.
std::string Body(benchmark::State& state) {
    state.PauseTiming();
    std::string body(Unwrapped());
    state.ResumeTiming();
    return body;
}

std::size_t ReadAllFunds(const fs::JsonDocument& document) {
    const int count = document.CountAt("data.data");
    std::size_t bytes = 0;
    for (int k = 0; k < count; ++k) {
        bytes += ReadFund(document, k);
    }
    return bytes;
}

// The whole job of the first download of a run: a fresh document takes the
// body, then every fund's twelve values are read.
void BM_FirstDownload(benchmark::State& state) {
    for (auto _ : state) {
        fs::JsonDocument document;
        if (!document.Parse(Body(state))) {
            state.SkipWithError("parse failed");
            return;
        }
        benchmark::DoNotOptimize(ReadAllFunds(document));
    }
    SetCounters(state);
}
BENCHMARK(BM_FirstDownload)->Unit(benchmark::kMillisecond);

// Later downloads reuse the process-wide document and its buffers.
void BM_LaterDownload(benchmark::State& state) {
    fs::JsonDocument document;
    for (auto _ : state) {
        if (!document.Parse(Body(state))) {
            state.SkipWithError("parse failed");
            return;
        }
        benchmark::DoNotOptimize(ReadAllFunds(document));
    }
    SetCounters(state);
}
BENCHMARK(BM_LaterDownload)->Unit(benchmark::kMillisecond);

// Parsing alone, from a view of the text (copied into the document).
void BM_ParseFromView(benchmark::State& state) {
    fs::JsonDocument document;
    for (auto _ : state) {
        benchmark::DoNotOptimize(document.Parse(Unwrapped()));
    }
    SetCounters(state);
}
BENCHMARK(BM_ParseFromView)->Unit(benchmark::kMillisecond);

void BM_ParseFromViewIntoNewDocument(benchmark::State& state) {
    for (auto _ : state) {
        fs::JsonDocument document;
        benchmark::DoNotOptimize(document.Parse(Unwrapped()));
    }
    SetCounters(state);
}
BENCHMARK(BM_ParseFromViewIntoNewDocument)->Unit(benchmark::kMillisecond);

// Reading alone: 240,000 look-ups by path.
void BM_ReadAllFunds(benchmark::State& state) {
    fs::JsonDocument document;
    document.Parse(Unwrapped());
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadAllFunds(document));
    }
    state.counters["per_fund"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kFunds,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReadAllFunds)->Unit(benchmark::kMillisecond);

} // namespace
