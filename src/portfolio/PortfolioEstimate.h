#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace fs {
class FundList;
class HttpRequestObject;
} // namespace fs

// Today's estimated change of each fund from the TianTian real-time
// estimate service (/js/{code}.js, answering jsonpgz({...});).
namespace fs::portfolio {

// The "gszzl" text (estimated change in percent) of one answer, or nothing
// when the answer is not the wrapped estimate object: a 404 page, an empty
// body, "jsonpgz();" for a fund without an estimate, anything cut off.
std::optional<std::string> EstimateChangeOfAnswer(std::string_view body);

// The service address for a fund; empty unless the code is a plain
// six-digit fund code.
std::string EstimateUrl(std::string_view code);
std::string EstimateUrl(std::string_view code, const std::string& settingsPath);

// Asks the service for one fund (blocking).
std::optional<std::string> FetchEstimateChange(std::string_view code);

// One fund's answer. A live service answers every fund with its jsonpgz
// statement, empty for a fund it has no estimate of; `live` is false for
// anything else: nothing at all, an error or not-found page.
struct EstimateServiceAnswer {
    std::optional<std::string> change;
    bool live = false;
};

// Asks the service for one fund (blocking), on `connection` when given,
// which then stays open for the next fund.
EstimateServiceAnswer AskEstimateService(std::string_view code, HttpRequestObject* connection = nullptr);

// Whether a pass over many funds should still ask the service. The
// withdrawn service answers every fund alike with an error or not-found
// page, so a few such answers before any live one mean it is gone for this
// pass; once it has answered live, a fund's own error page is only that
// fund's. Safe to share between the threads of one pass.
class EstimateServiceWatch {
public:
    bool Withdrawn() const { return !liveSeen_.load() && deadAnswers_.load() >= kDeadAnswersOfWithdrawn; }
    void Note(bool live) {
        if (live) {
            liveSeen_.store(true);
        } else {
            deadAnswers_.fetch_add(1);
        }
    }

private:
    static constexpr int kDeadAnswersOfWithdrawn = 3;
    std::atomic<bool> liveSeen_{false};
    std::atomic<int> deadAnswers_{0};
};

// The codes of the list's rows worth asking for, each once, top to bottom.
std::vector<std::string> EstimateCodes(const FundList& list);

using EstimateChanges = std::unordered_map<std::string, std::optional<std::string>>;

// Asks for every code, a few at a time (blocking). `cancelled`, when given,
// stops the work between requests; `progress` is called after each answer
// with the number done so far, from the asking threads. Codes not asked
// because of a cancel are missing from the result; once the service shows
// itself withdrawn, the codes after that get no estimate without being asked.
EstimateChanges FetchEstimateChanges(const std::vector<std::string>& codes,
                                     const std::atomic<bool>* cancelled = nullptr,
                                     const std::function<void(int done)>& progress = {});

struct EstimateApplied {
    int rowsAsked = 0;  // rows whose code was in `changes`
    int rowsFilled = 0; // of those, rows that got an estimate
};

// Writes the answers into the rows by code, wherever the rows are now:
// column 9 the change as received, column 8 the change × column 10 ÷ 100
// (2 places); both empty for a fund that got no estimate. Rows whose code
// was not asked keep their cells.
EstimateApplied ApplyEstimates(FundList& list, const EstimateChanges& changes);

} // namespace fs::portfolio
