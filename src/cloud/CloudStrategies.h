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

// The batch-query box's text for those codes: each followed by "\r\n".
std::string StrategyBoxText(const std::vector<std::string>& codes);

} // namespace fs
