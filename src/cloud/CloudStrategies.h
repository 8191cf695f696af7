#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fs {

class CloudClient;

// One strategy button of the 测试云 page: its object name, caption lines and
// the SELECT it runs on fund_info_zonghe1 (sent exactly as written).
struct CloudStrategy {
    std::string_view button;
    std::string_view title;
    std::string_view description;
    std::string_view statement;
    std::string_view orderedBy; // the statement's ORDER BY expression
    std::string_view waitsFor;  // what fills it, for the notice when it is empty
};

// The sixteen strategies in page order (rows left to right, top to bottom).
std::span<const CloudStrategy> CloudStrategies();

// The strategy of a button object name; nullptr for another name.
const CloudStrategy* CloudStrategyOfButton(std::string_view button);

// Runs a strategy and gives the codes the server returned, in its order.
// A failed statement and a result of a single row give none; `executed`
// tells the two apart.
std::vector<std::string> RunCloudStrategy(CloudClient& client, std::string_view statement,
                                          bool* executed = nullptr);

struct CloudStrategyAnswer {
    std::vector<std::string> codes;
    bool executed = false;
    // The ordering column is empty for every fund: `codes` is left empty.
    bool waiting = false;
};

// Runs a strategy as the buttons do: like the function above, but a list
// whose ordering column holds no value for any fund is no ranking, so it
// gives no codes and says so.
CloudStrategyAnswer RunCloudStrategy(CloudClient& client, const CloudStrategy& strategy);

// The notice for a strategy whose ordering column is still empty.
std::string StrategyWaitingNotice(const CloudStrategy& strategy);

// The batch-query box's text for those codes: each followed by "\r\n".
std::string StrategyBoxText(const std::vector<std::string>& codes);

} // namespace fs
