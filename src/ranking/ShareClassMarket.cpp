/*
 * Builds the in-memory market that the share-class features read. LoadShareClassMarket reads the
 * ranked fund table into ShareClassFigures. The constructor joins each fund with its identity
 * record for company and launch date, then passes name and company views to
 * ShareClassFamilies::Find. CurrentShareClassMarket caches one market behind a mutex and rebuilds
 * it when the ranked path changes or either file's time or size changes. Callers hold a shared
 * pointer to an immutable market, so one in use stays valid across a rebuild.
 */
#include "ranking/ShareClassMarket.h"

#include "fund/FundIdentityTable.h"
#include "fund/FundTable.h"
#include "platform/TableFile.h"
#include "ranking/RankingFill.h"

#include <cmath>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace fs {

namespace {

// Only the shape is checked: ten characters with dashes at positions 4 and 7. Digits are not
// tested.
bool IsIsoDate(std::string_view text) {
    return text.size() == 10 && text[4] == '-' && text[7] == '-';
}

// A file as the cache tells versions apart: its time of change and size.
struct FileStamp {
    std::filesystem::file_time_type changed{};
    std::uintmax_t size = 0;
    bool exists = false;

    bool operator==(const FileStamp&) const = default;
};

// A missing or unreadable file gives the default stamp, so two missing files compare equal and do
// not force a reload.
FileStamp StampOf(const std::string& path) {
    std::error_code error;
    FileStamp stamp;
    stamp.changed = std::filesystem::last_write_time(path, error);
    if (error) {
        return {};
    }
    stamp.size = std::filesystem::file_size(path, error);
    stamp.exists = !error;
    return stamp;
}

} // namespace

bool HasFullYear(const ShareClassFigures& fund) {
    if (IsIsoDate(fund.launchDate) && IsIsoDate(fund.netDate)) {
        // ISO dates compare as texts.
        const int year = std::stoi(fund.netDate.substr(0, 4));
        // Example: net date "2024-03-15" gives "2023-03-15", and a launch date of "2023-03-15" or
        // earlier has a full year. For "2024-02-29" the result "2023-02-29" is not a real date but
        // still compares correctly as text.
        const std::string yearBefore = std::to_string(year - 1) + fund.netDate.substr(4);
        return fund.launchDate <= yearBefore;
    }
    // The list repeats the since-launch return in periods a young fund has not lived through. A 一年
    // equal to it, zero or NaN therefore counts as not a full year.
    return !std::isnan(fund.year) && fund.year != 0 && fund.year != fund.sinceInception;
}

ShareClassMarket::ShareClassMarket(std::vector<ShareClassFigures> funds,
                                   const std::unordered_map<std::string, FundIdentity>& identities)
    : funds_(std::move(funds)) {
    // `named` holds views into the strings of `funds_`, which is not resized after this point, so
    // the views stay valid through Find.
    std::vector<ShareClassFund> named;
    named.reserve(funds_.size());
    indexByCode_.reserve(funds_.size());
    for (std::size_t k = 0; k < funds_.size(); ++k) {
        ShareClassFigures& fund = funds_[k];
        std::string_view company;
        if (const auto found = identities.find(fund.code); found != identities.end()) {
            company = found->second.company;
            fund.launchDate = found->second.launchDate;
            // One identity with a non-empty company is enough to mark companies as known.
            knowsCompanies_ = knowsCompanies_ || !company.empty();
        }
        named.push_back(ShareClassFund{fund.code, fund.name, company});
        // try_emplace keeps the first index of a repeated key, matching Find's first-occurrence
        // rule for families.
        indexByCode_.try_emplace(FundCodeKey(fund.code), k);
    }
    families_ = ShareClassFamilies::Find(named);
}

const ShareClassFigures* ShareClassMarket::Find(std::string_view code) const {
    const auto found = indexByCode_.find(FundCodeKey(code));
    return found == indexByCode_.end() ? nullptr : &funds_[found->second];
}

ShareClassMarket LoadShareClassMarket(const std::string& rankedPath, const std::string& identityPath) {
    TableRecords records(FundTable::Layout());
    // Any state other than Loaded yields a market with no funds and no families.
    if (LoadTableFile(rankedPath, FundTable::Layout(), records) != TableFileState::Loaded) {
        return {};
    }
    // The vector is sized to the record count up front and filled by row index, keeping the
    // table's order.
    std::vector<ShareClassFigures> funds(static_cast<std::size_t>(records.Count()));
    for (int row = 0; row < records.Count(); ++row) {
        ShareClassFigures& fund = funds[static_cast<std::size_t>(row)];
        fund.code = records.Text(FundTable::Code, row);
        fund.name = records.Text(FundTable::Name, row);
        fund.composite = records.Number(FundTable::Composite, row);
        fund.year = records.Number(FundTable::Year, row);
        fund.sinceInception = records.Number(FundTable::SinceInception, row);
        fund.netValue = records.Number(FundTable::NetValue, row);
        fund.netDate = records.Text(FundTable::NetDate, row);
    }
    return ShareClassMarket(std::move(funds), FundIdentityTable::Load(identityPath));
}

std::shared_ptr<const ShareClassMarket> CurrentShareClassMarket() {
    static std::mutex mutex;
    static std::shared_ptr<const ShareClassMarket> cached;
    static FileStamp rankedStamp;
    static FileStamp identityStamp;
    static std::string cachedPath;

    // Paths and file stamps are read before the lock is taken, so file-system calls never hold the
    // mutex.
    const std::string rankedPath = FundTable::RankedPath();
    const std::string identityPath = FundIdentityTable::Path();
    const FileStamp ranked = StampOf(rankedPath);
    const FileStamp identity = StampOf(identityPath);
    const std::lock_guard lock(mutex);
    if (cached == nullptr || rankedPath != cachedPath || ranked != rankedStamp || identity != identityStamp) {
        // The load runs under the lock, so concurrent callers wait and then share the same new
        // market.
        cached = std::make_shared<const ShareClassMarket>(LoadShareClassMarket(rankedPath, identityPath));
        rankedStamp = ranked;
        identityStamp = identity;
        cachedPath = rankedPath;
    }
    return cached;
}

} // namespace fs
