#pragma once

#include "ranking/ShareClassFamilies.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace fs {

struct FundIdentity;

// The figures of one fund that the share classes are compared by, as the
// ranked table holds them (NaN: no value).
struct ShareClassFigures {
    std::string code;
    std::string name;
    double composite = 0;
    double year = 0;           // 一年, percent
    double sinceInception = 0; // 成立, percent
    double netValue = 0;
    std::string netDate;
    std::string launchDate; // from the fund identity table; empty when unknown
};

// Whether the fund's 一年 covers a whole year: launched at least a year
// before its net-value date. Without a launch date, a one-year return that is
// there and differs from the since-launch return (the list repeats that one
// in the periods a young fund has not lived through).
bool HasFullYear(const ShareClassFigures& fund);

// The funds of the ranked table (best first) with their share-class
// families, found once per download.
class ShareClassMarket {
public:
    ShareClassMarket() = default;
    // The families are found among `funds`, in their order, with the
    // companies of `identities` (by code).
    ShareClassMarket(std::vector<ShareClassFigures> funds,
                     const std::unordered_map<std::string, FundIdentity>& identities);

    const ShareClassFamilies& Families() const { return families_; }
    const std::vector<ShareClassFigures>& Funds() const { return funds_; }
    // The fund of that code (first six characters); nullptr when absent.
    const ShareClassFigures* Find(std::string_view code) const;
    // False when no company was known (a download from before the identity
    // table was kept): then there are no families at all.
    bool KnowsCompanies() const { return knowsCompanies_; }

private:
    std::vector<ShareClassFigures> funds_;
    std::unordered_map<std::string, std::size_t> indexByCode_;
    ShareClassFamilies families_;
    bool knowsCompanies_ = false;
};

// Reads the fund table file at `rankedPath` and the identity table at
// `identityPath` and finds the families. Empty when the fund table cannot
// be read.
ShareClassMarket LoadShareClassMarket(const std::string& rankedPath, const std::string& identityPath);

// LoadShareClassMarket of the data directory's ranked and identity tables,
// read again only when a download has rewritten either file since the last
// call. Any thread.
std::shared_ptr<const ShareClassMarket> CurrentShareClassMarket();

} // namespace fs
