#pragma once

#include "lists/FundList.h"

#include <atomic>
#include <vector>

namespace fs {

// The process-wide map from fund quantities to the 0-based column that shows
// them in every fund list. All members are 0 until the start-up initialises
// the map; from then on they never change. Column 0 (序号) holds the row
// number, which each fill writes itself.
struct FundListColumns {
    int name = 0;
    int code = 0;
    int netValue = 0;
    int dayChange = 0;
    int week = 0;
    int month = 0;
    int quarter = 0;
    int year = 0;
    int threeYears = 0;
    int grade = 0;
    int composite = 0;
    int netDate = 0;
    int estimateToday = 0;
    int estimateComposite = 0;
    int estimateGrade = 0;
    int breakMonth = 0;
    int breakQuarter = 0;
    int breakHalfYear = 0;
    int breakYear = 0;
    int rankDrift5 = 0;
    int trendCode = 0;
    int theme1 = 0;
    int theme2 = 0;
    int manager = 0;
    int fundSize = 0;
    int inceptionDate = 0;
    int managerYearReturn = 0;
    int maxReturn = 0;
    int maxDrawdown = 0;
    int careerDays = 0;
    int tenureAssets = 0;
    int tenureFunds = 0;
    int tenureReturn = 0;
    int peerReturn = 0;
    int csi300Return = 0;
    int alpha = 0;
    int profileText = 0;
    int extra = 0;
    int holdingDrift = 0;
    int rankDrift = 0;
    int variationIndex = 0;
    int currentHolding = 0;
    int currentRank = 0;
    int sizeYearOnYear = 0;
    int sizeQuarterOnQuarter = 0;
    int retailShare = 0;
    int institutionShare = 0;
    int insiderShare = 0;
    int stockPickRating = 0;
    int returnRating = 0;
    int riskRatingF = 0;
    int stabilityRatingF = 0;
    int timingRating = 0;
    int overallRating = 0;
    int experienceAbility = 0;
    int returnAbility = 0;
    int riskAbilityP = 0;
    int stabilityAbilityP = 0;
    int timingAbility = 0;
    int overallAbility = 0;

    bool operator==(const FundListColumns&) const = default;

    // The process-wide map: all zero before Initialise, the fixed layout
    // after. Safe to read from any thread; the reference stays valid.
    static const FundListColumns& Instance();
    // Sets every member to its column. Called once by the start-up task;
    // further calls change nothing.
    static void Initialise();
    static bool IsInitialised();
    // The initialised values, independent of start-up order.
    static const FundListColumns& Layout();
};

// The column layouts of the fund lists as the form defines them (heading and
// width; width 1 is a hidden spacer column).
//
// 76 columns: the ranking list 超级列表框2 and the my-query list 超级列表框4.
const std::vector<ListColumn>& RankingListLayout();
// 52 columns: the popularity list 超级列表框3 and the stash list 超级列表框8.
// They are written through the same column map as the 76-column lists, so
// from column 10 on their headings sit one column left of the data.
const std::vector<ListColumn>& PopularityListLayout();
// 16 columns: the home-page list 超级列表框1 (columns 1-15 are fields 1-15 of
// the fund table).
const std::vector<ListColumn>& HomeListLayout();

inline constexpr int kRankingListColumnCount = 76;
inline constexpr int kPopularityListColumnCount = 52;
inline constexpr int kHomeListColumnCount = 16;

namespace detail {

// Header-only, so the lower core libraries can read the map without linking
// the ranking library.
inline constexpr FundListColumns kUnsetFundListColumns{};
inline constexpr FundListColumns kFundListColumnLayout{
    .name = 2,
    .code = 1,
    .netValue = 3,
    .dayChange = 5,
    .week = 6,
    .month = 7,
    .quarter = 8,
    .year = 9,
    .threeYears = 11,
    .grade = 13,
    .composite = 12,
    .netDate = 4,
    .estimateToday = 14,
    .estimateComposite = 15,
    .estimateGrade = 16,
    .breakMonth = 17,
    .breakQuarter = 18,
    .breakHalfYear = 19,
    .breakYear = 21,
    .rankDrift5 = 22,
    .trendCode = 23,
    .theme1 = 24,
    .theme2 = 25,
    .manager = 48,
    .fundSize = 27,
    .inceptionDate = 26,
    .managerYearReturn = 53,
    .maxReturn = 51,
    .maxDrawdown = 52,
    .careerDays = 49,
    .tenureAssets = 61,
    .tenureFunds = 59,
    .tenureReturn = 54,
    .peerReturn = 55,
    .csi300Return = 56,
    .alpha = 58,
    .profileText = 71,
    .extra = 74,
    .holdingDrift = 34,
    .rankDrift = 32,
    .variationIndex = 35,
    .currentHolding = 33,
    .currentRank = 31,
    .sizeYearOnYear = 28,
    .sizeQuarterOnQuarter = 29,
    .retailShare = 36,
    .institutionShare = 37,
    .insiderShare = 38,
    .stockPickRating = 41,
    .returnRating = 42,
    .riskRatingF = 43,
    .stabilityRatingF = 44,
    .timingRating = 45,
    .overallRating = 46,
    .experienceAbility = 62,
    .returnAbility = 63,
    .riskAbilityP = 64,
    .stabilityAbilityP = 65,
    .timingAbility = 66,
    .overallAbility = 67,
};
inline std::atomic<const FundListColumns*> currentFundListColumns{&kUnsetFundListColumns};

} // namespace detail

inline const FundListColumns& FundListColumns::Instance() {
    return *detail::currentFundListColumns.load(std::memory_order_acquire);
}

inline void FundListColumns::Initialise() {
    detail::currentFundListColumns.store(&detail::kFundListColumnLayout, std::memory_order_release);
}

inline bool FundListColumns::IsInitialised() {
    return &Instance() == &detail::kFundListColumnLayout;
}

inline const FundListColumns& FundListColumns::Layout() {
    return detail::kFundListColumnLayout;
}

} // namespace fs
