#pragma once

#include "estimate/FundEstimates.h"
#include "fund/profile/FundProfile.h"
#include "portfolio/PortfolioEstimate.h"

#include <QString>

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

// The holdings estimate where the estimate services give nothing, for the
// window's lists: one look-through round for a list's funds, then a change
// for each row the services left empty and a tooltip for every estimate
// cell. Used on a worker thread; the tooltips go to the window thread.
namespace fs::gui {

// One look-through round over the codes, with the ledger and index of the
// settings (blocking). `services` are the changes the estimate services
// gave, recorded as theirs; with them the round asks no service itself.
estimate::EstimateRound RunListEstimates(const std::vector<std::string>& codes,
                                         const std::map<std::string, double>& services,
                                         const std::atomic<bool>* cancelled);

// The change a list shows for a fund: none once the fund's net value of the
// estimate day is out (the published change stands), else the round's.
std::optional<double> ListChange(const estimate::EstimateRound& round, const std::string& code,
                                 const std::string& netDate);

// The portfolio's answers without the funds whose net value of the
// estimate day is already in the list: the published change stands.
portfolio::EstimateChanges WithoutPublished(const FundList& list, const portfolio::EstimateChanges& changes,
                                            const estimate::EstimateRound& round);

// The tooltip of every fund of the round that has an estimate or a reason.
std::map<std::string, QString> RoundTooltips(const estimate::EstimateRound& round);

// The look-through behind a profile pass: asked row by row for the rows the
// valuation service left empty; afterwards the valuation's own estimates go
// into the ledger and every estimate cell gets its tooltip.
class ProfilePassEstimates {
public:
    ProfilePassEstimates(const std::vector<ProfileRow>& rows, const std::atomic<bool>* cancelled);

    std::optional<double> fallback(const ProfileRow& row);
    // Sees every finished row: an estimate the pass wrote itself came from
    // the valuation service.
    void noteRow(const ProfileRowUpdate& update);
    std::map<std::string, QString> finish();

private:
    estimate::EstimateRound round_;
    std::map<std::string, std::string> netDates_;
    std::mutex mutex_;
    std::set<std::string> fromHoldings_;
    std::map<std::string, double> fromService_;
};

} // namespace fs::gui
