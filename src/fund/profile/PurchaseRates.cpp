/*
 * Reads a fund's discounted purchase fee from a profile script and keeps it per fund code in one
 * process-wide map. DiscountedRateOfScript scans each occurrence of fund_Rate. It skips
 * occurrences inside a longer name or not followed by "=". It parses the text between "=" and the
 * next ";", after dropping one pair of matching quotes. Remember, Remembered and ForgetAll reach
 * the map through the function-local static Store and hold its mutex for the whole call.
 */
#include "fund/profile/PurchaseRates.h"

#include <charconv>
#include <mutex>
#include <string>
#include <unordered_map>

namespace fs::PurchaseRates {

namespace {

struct Store {
    std::mutex mutex;
    std::unordered_map<std::string, double> rates;
};

Store& TheStore() {
    // Built on first use; C++ makes the static's initialisation thread-safe.
    static Store store;
    return store;
}

bool IsNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Only spaces and tabs are trimmed: a line break between the name and "=" makes the occurrence no
// match.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

} // namespace

std::optional<double> DiscountedRateOfScript(std::string_view script) {
    static constexpr std::string_view kName = "fund_Rate";
    for (std::size_t at = script.find(kName); at != std::string_view::npos; at = script.find(kName, at + 1)) {
        // The whole name, not fund_RateX or my_fund_Rate.
        const std::size_t after = at + kName.size();
        if ((at > 0 && IsNameCharacter(script[at - 1])) ||
            (after < script.size() && IsNameCharacter(script[after]))) {
            continue;
        }
        std::string_view rest = Trimmed(script.substr(after));
        if (rest.empty() || rest.front() != '=') {
            continue;
        }
        rest = Trimmed(
            rest.substr(1, rest.find(';') == std::string_view::npos ? rest.size() : rest.find(';') - 1));
        if (rest.size() >= 2 && (rest.front() == '"' || rest.front() == '\'') &&
            rest.back() == rest.front()) {
            // Quotes come off only as a matching pair.
            rest = rest.substr(1, rest.size() - 2);
        }
        rest = Trimmed(rest);
        double percent = 0;
        const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), percent);
        // The first assignment decides: a value that is not wholly a non-negative number gives
        // nullopt, and no later fund_Rate is tried.
        if (rest.empty() || error != std::errc() || end != rest.data() + rest.size() || percent < 0) {
            return std::nullopt;
        }
        return percent;
    }
    return std::nullopt;
}

void Remember(std::string_view code, double percent) {
    Store& store = TheStore();
    const std::lock_guard lock(store.mutex);
    // A later call for the same code replaces the earlier percent.
    store.rates[std::string(code)] = percent;
}

std::optional<double> Remembered(std::string_view code) {
    Store& store = TheStore();
    const std::lock_guard lock(store.mutex);
    const auto found = store.rates.find(std::string(code));
    return found == store.rates.end() ? std::nullopt : std::optional<double>(found->second);
}

void ForgetAll() {
    Store& store = TheStore();
    const std::lock_guard lock(store.mutex);
    store.rates.clear();
}

} // namespace fs::PurchaseRates
