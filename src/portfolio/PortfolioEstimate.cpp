/*
 * Fetches the real-time estimated change of each fund in the list and writes it, with today's
 * predicted gain, into the rows. EstimateCodes collects the distinct codes. FetchEstimateChanges
 * asks the estimate service for them on up to four threads that share one index counter, then
 * ApplyEstimates fills the rows in one bulk change. Each answer is expected as text wrapped in
 * jsonpgz( ... ), whose gszzl value is read. Whether the wrapper appeared is passed to
 * EstimateServiceWatch, and once it reports Withdrawn the remaining codes are recorded without
 * asking.
 */
#include "portfolio/PortfolioEstimate.h"

#include "lists/FundList.h"
#include "lists/SafeLinks.h"
#include "platform/ServiceAddresses.h"
#include "portfolio/HoldingFormulas.h"
#include "portfolio/PortfolioColumns.h"
#include "toolkit/Encoding.h"
#include "toolkit/HttpClient.h"
#include "toolkit/HttpRequestObject.h"
#include "toolkit/JsonDocument.h"
#include "toolkit/NumberText.h"
#include "toolkit/RequestCancellation.h"
#include "toolkit/TextHelpers.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_set>

namespace fs::portfolio {

namespace {

constexpr std::string_view kWrapperStart = "jsonpgz(";
constexpr std::string_view kWrapperEnd = ");";
constexpr std::string_view kChangeKey = "gszzl";

// A handful of requests at once: a portfolio of thirty funds takes a moment,
// and the service sees no more than a browser with a few tabs would send.
constexpr std::size_t kParallelRequests = 4;

// A service that stops answering must not hold the refresh for long.
constexpr std::chrono::milliseconds kStallTimeout{10000};

std::string EstimatePath(std::string_view code) {
    return "/js/" + PercentEncoded(code) + ".js";
}

} // namespace

// Example: a body of jsonpgz({"gszzl":"1.23"}); gives "1.23". A missing wrapper, bad JSON or an
// unusable value gives nothing.
std::optional<std::string> EstimateChangeOfAnswer(std::string_view body) {
    const std::string text = Utf8ToLocalText(body);
    // A line break after the call changes nothing the service meant.
    const std::string_view trimmed = TrimAny(text, " \t\r\n");
    // The size check rejects "jsonpgz();", which has nothing between the wrapper's parts.
    if (!trimmed.starts_with(kWrapperStart) || !trimmed.ends_with(kWrapperEnd) ||
        trimmed.size() <= kWrapperStart.size() + kWrapperEnd.size()) {
        return std::nullopt;
    }
    const std::string inner =
        DropLastChars(DropFirstChars(trimmed, kWrapperStart.size()), kWrapperEnd.size());
    JsonDocument document;
    if (!document.Parse(inner)) {
        return std::nullopt;
    }
    const std::optional<JsonType> type = document.TypeAt(kChangeKey);
    // A string or number is accepted; an absent key, null, object or array is not.
    if (type != JsonType::String && type != JsonType::Double && type != JsonType::Integer) {
        return std::nullopt;
    }
    std::string change = document.TextAt(kChangeKey);
    // An empty string counts as no estimate, so the row's cells are cleared rather than filled
    // with "".
    if (change.empty()) {
        return std::nullopt;
    }
    return change;
}

std::string EstimateUrl(std::string_view code) {
    return IsPlainFundCode(code) ? ServiceUrl(service::kRealTimeEstimate, EstimatePath(code)) : std::string();
}

std::string EstimateUrl(std::string_view code, const std::string& settingsPath) {
    return IsPlainFundCode(code) ? ServiceUrl(service::kRealTimeEstimate, EstimatePath(code), settingsPath)
                                 : std::string();
}

std::optional<std::string> FetchEstimateChange(std::string_view code) {
    return AskEstimateService(code).change;
}

EstimateServiceAnswer AskEstimateService(std::string_view code, HttpRequestObject* connection) {
    const std::string url = EstimateUrl(code);
    if (url.empty()) {
        // Not a fund the service could know: says nothing about the service.
        return {std::nullopt, true};
    }
    RequestOptions options;
    options.stallTimeout = kStallTimeout;
    // A connection that is not Valid is not passed on.
    options.requestObject = connection != nullptr && connection->Valid() ? connection : nullptr;
    const std::string body = HttpClient::Fetch(url, options);
    // Live means only that the wrapper appeared, even when its content could not be read.
    return {EstimateChangeOfAnswer(body), TrimAny(body, " \t\r\n").starts_with(kWrapperStart)};
}

// Codes come in order of first appearance; empty codes are skipped and repeats collapse to one.
std::vector<std::string> EstimateCodes(const FundList& list) {
    std::vector<std::string> codes;
    std::unordered_set<std::string> seen;
    for (int row = 0; row < list.rowCount(); ++row) {
        std::string code(list.cell(row, kCodeColumn));
        if (!code.empty() && seen.insert(code).second) {
            codes.push_back(std::move(code));
        }
    }
    return codes;
}

EstimateChanges FetchEstimateChanges(const std::vector<std::string>& codes,
                                     const std::atomic<bool>* cancelled,
                                     const std::function<void(int done)>& progress) {
    EstimateChanges changes;
    std::mutex mutex;
    std::atomic<std::size_t> next{0};
    std::atomic<int> done{0};
    EstimateServiceWatch service;
    const auto work = [&] {
        // A cancel also gives up the requests under way, so a closing window
        // does not wait for a slow service.
        std::optional<RequestCancelScope> scope;
        if (cancelled != nullptr) {
            scope.emplace(*cancelled);
        }
        HttpRequestObject connection;
        while (cancelled == nullptr || !cancelled->load()) {
            // Each fetch_add gives a thread an index no other thread takes, and a thread stops
            // once the indices run past the end.
            const std::size_t index = next.fetch_add(1);
            if (index >= codes.size()) {
                return;
            }
            std::optional<std::string> change;
            // After the service is withdrawn, codes still get an empty entry and are counted, so
            // the progress count still reaches codes.size() unless cancelled.
            if (!service.Withdrawn()) {
                EstimateServiceAnswer answer = AskEstimateService(codes[index], &connection);
                change = std::move(answer.change);
                service.Note(answer.live);
            }
            {
                std::lock_guard lock(mutex);
                // The map is shared by all threads, so every write goes under the mutex.
                changes.insert_or_assign(codes[index], std::move(change));
            }
            const int count = done.fetch_add(1) + 1;
            if (progress) {
                // Progress is called from whichever thread finished the code, helpers included, so
                // two calls may arrive out of order.
                progress(count);
            }
        }
    };
    // One thread fewer than the parallel count, because the calling thread works too. For 30 codes
    // that is 3 helpers, for 1 code none, and for 0 codes none, with work returning at once.
    const std::size_t helpers = std::min(kParallelRequests, codes.size()) - (codes.empty() ? 0 : 1);
    std::vector<std::thread> threads;
    threads.reserve(helpers);
    for (std::size_t i = 0; i < helpers; ++i) {
        threads.emplace_back(work);
    }
    work();
    for (std::thread& thread : threads) {
        thread.join();
    }
    return changes;
}

EstimateApplied ApplyEstimates(FundList& list, const EstimateChanges& changes) {
    EstimateApplied applied;
    BulkChange bulk(list);
    for (int row = 0; row < list.rowCount(); ++row) {
        // Rows whose code was not asked about keep their estimate and today's gain unchanged.
        const auto found = changes.find(std::string(list.cell(row, kCodeColumn)));
        if (found == changes.end()) {
            continue;
        }
        ++applied.rowsAsked;
        const std::optional<std::string>& change = found->second;
        if (!change) {
            // Asked but unanswered: both cells are cleared, so an earlier estimate does not stay
            // beside a failed one.
            list.setCell(row, kEstimateColumn, {});
            list.setCell(row, kTodayGainColumn, {});
            continue;
        }
        ++applied.rowsFilled;
        list.setCell(row, kEstimateColumn, *change);
        // Today's gain is the change in percent times the market value: 1.23 on 10000 gives "123".
        list.setCell(row, kTodayGainColumn,
                     FigureText(NumberOf(*change) * NumberOf(list.cell(row, kMarketValueColumn)) / 100, 2));
    }
    return applied;
}

} // namespace fs::portfolio
