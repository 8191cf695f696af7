#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fs {

class CloudClient;
class JsonDocument;

// A fund's type and name as the strategy table shows them.
struct CloudFundIdentity {
    std::string code;
    std::string type;
    std::string name;
};

// The funds of a parsed market list ("data.data[k]": code, typename, name).
std::vector<CloudFundIdentity> FundIdentitiesOfList(const JsonDocument& list);

struct StrategyRefreshResult {
    bool refreshed = false;
    std::int64_t funds = 0; // rows of fund_info_zonghe1 afterwards
    std::string error;
};

// The server's daily job: rebuilds fund_info_zonghe1 in one transaction from
// the rank history of fund_info_list (see docs/cloud.md for every column),
// with type and name from `identities`. Needs an account that may change
// that table (not the program's client account). All or nothing: a refusal
// or a lost connection leaves the table as it was, with the reason in
// `error`.
StrategyRefreshResult RefreshStrategyTable(CloudClient& client, const std::vector<CloudFundIdentity>& identities);

} // namespace fs
