#include "estimate/FundEstimates.h"

#include "estimate/EstimateDay.h"
#include "estimate/EstimateLedger.h"
#include "estimate/FundHoldings.h"
#include "estimate/QuoteSymbols.h"
#include "fund/profile/EastmoneyProfile.h"
#include "fund/profile/ServiceReader.h"
#include "platform/DataDirectory.h"
#include "platform/IniFile.h"
#include "platform/ServiceAddresses.h"
#include "portfolio/PortfolioEstimate.h"

#include <QDate>

#include <cstdio>
#include <set>

namespace fs::estimate {

namespace {

bool Cancelled(const std::atomic<bool>* cancelled) {
    return cancelled != nullptr && cancelled->load();
}

bool NeedsFetch(const std::optional<CachedHoldings>& cached, const std::string& day, bool refresh) {
    if (!cached || refresh) {
        return true;
    }
    const QDate report = QDate::fromString(QString::fromStdString(cached->report.reportDate), Qt::ISODate);
    const QDate today = QDate::fromString(QString::fromStdString(day), Qt::ISODate);
    const bool old = !report.isValid() || report.daysTo(today) > kHoldingsMaxAgeDays;
    // An old report that was fetched today is still the newest there is.
    return old && cached->fetchedDay != day;
}

// `answered` turns false when the holdings service gave no answer at all.
CachedHoldings FetchHoldings(ServiceReader& reader, const std::string& code, const std::string& day,
                             bool& answered) {
    CachedHoldings holdings;
    holdings.fetchedDay = day;
    const std::string body = reader.Get(ServiceUrl(service::kFundSite, "/web/fund/stockAndBond/" + code)).body;
    answered = !body.empty();
    holdings.report = ParseHoldingsReport(body);
    if (holdings.report.reason.empty() && !holdings.report.holdings.empty()) {
        const std::string script =
            reader.GetText(EastmoneyProfile::ScriptUrl(ServiceBaseUrl(service::kFundProfile), code), "utf-8");
        holdings.stockPosition = NewestStockPosition(script);
    }
    return holdings;
}

std::optional<double> ServiceChange(const EstimateRequest& request, const std::string& code) {
    if (request.serviceChanges) {
        const auto found = request.serviceChanges->find(code);
        return found == request.serviceChanges->end() ? std::nullopt : std::optional<double>(found->second);
    }
    const std::optional<std::string> text = portfolio::FetchEstimateChange(code);
    double value = 0;
    return text && StrictNumber(*text, value) ? std::optional<double>(value) : std::nullopt;
}

std::string CoverageText(std::optional<double> coverage) {
    if (!coverage) {
        return {};
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", *coverage);
    return text;
}

} // namespace

EstimateRound RunEstimates(const EstimateRequest& request, const std::atomic<bool>* cancelled,
                           const std::function<void(int done, int total)>& progress) {
    EstimateRound round;
    const QDateTime moment = EstimateMoment();
    round.day = BeijingDay(moment);
    round.quoteTime = BeijingTime(moment);
    EstimateLedger ledger;
    ledger.Open(request.ledgerPath);
    ServiceReader reader;
    const bool askService = request.choice == MethodChoice::Auto || request.choice == MethodChoice::Service;
    const bool useHoldings = request.choice != MethodChoice::Service;
    const std::string indexSymbol =
        IndexSymbolOf(request.indexSymbol).empty() ? std::string(kDefaultEstimateIndex) : IndexSymbolOf(request.indexSymbol);

    const int total = static_cast<int>(request.codes.size());
    std::vector<std::optional<double>> serviceChanges(request.codes.size());
    std::vector<CachedHoldings> holdings(request.codes.size());
    std::set<std::string> symbols;
    bool holdingsServiceAnswers = true;
    for (std::size_t k = 0; k < request.codes.size() && !Cancelled(cancelled); ++k) {
        const std::string& code = request.codes[k];
        if (askService) {
            serviceChanges[k] = ServiceChange(request, code);
        }
        if (useHoldings && !(request.choice == MethodChoice::Auto && serviceChanges[k])) {
            std::optional<CachedHoldings> cached = ledger.Holdings(code);
            if (NeedsFetch(cached, round.day, request.refreshHoldings) && holdingsServiceAnswers) {
                CachedHoldings fetched = FetchHoldings(reader, code, round.day, holdingsServiceAnswers);
                if (fetched.report.reason.empty()) {
                    ledger.StoreHoldings(code, fetched);
                }
                cached = std::move(fetched);
            } else if (!cached) {
                // A silent service is not asked again in this round: one time-out, not one a fund.
                cached = CachedHoldings{};
                cached->report.reason = kHoldingsNoAnswer;
            }
            holdings[k] = std::move(*cached);
            for (const Holding& holding : holdings[k].report.holdings) {
                symbols.insert(holding.symbol);
            }
        }
        if (progress) {
            progress(static_cast<int>(k) + 1, total);
        }
    }

    QuoteOutcomes quotes;
    if (!symbols.empty()) {
        symbols.insert(indexSymbol);
        const std::vector<std::string> all(symbols.begin(), symbols.end());
        for (std::size_t start = 0; start < all.size() && !Cancelled(cancelled); start += kSymbolsPerRequest) {
            const std::vector<std::string> part(all.begin() + static_cast<std::ptrdiff_t>(start),
                                                all.begin() + static_cast<std::ptrdiff_t>(
                                                                  std::min(all.size(), start + kSymbolsPerRequest)));
            const std::string url = ServiceUrl(service::kStockQuote, QuoteRequestPaths(part).front());
            ++round.quoteRequests;
            for (auto& [symbol, outcome] : ParseQuoteAnswer(reader.Get(url).body, part)) {
                quotes[symbol] = std::move(outcome);
            }
        }
    }

    std::vector<LedgerRow> rows;
    for (std::size_t k = 0; k < request.codes.size(); ++k) {
        FundEstimate estimate;
        estimate.code = request.codes[k];
        estimate.quoteTime = round.quoteTime;
        if (serviceChanges[k]) {
            rows.push_back({round.day, estimate.code, EstimateMethod::Service, *serviceChanges[k], std::nullopt,
                            round.quoteTime, std::nullopt});
        }
        if (useHoldings && !(request.choice == MethodChoice::Auto && serviceChanges[k])) {
            estimate.holdings =
                EstimateFromHoldings(holdings[k].report, holdings[k].stockPosition, quotes, indexSymbol);
            if (estimate.holdings.scaled) {
                rows.push_back({round.day, estimate.code, EstimateMethod::Scaled, *estimate.holdings.scaled,
                                estimate.holdings.coverage, round.quoteTime, std::nullopt});
            }
            if (estimate.holdings.index) {
                rows.push_back({round.day, estimate.code, EstimateMethod::Index, *estimate.holdings.index,
                                estimate.holdings.coverage, round.quoteTime, std::nullopt});
            }
        }

        if (serviceChanges[k] && request.choice != MethodChoice::Scaled && request.choice != MethodChoice::Index) {
            estimate.source = EstimateMethod::Service;
            estimate.change = serviceChanges[k];
        } else if (request.choice == MethodChoice::Service) {
            estimate.source = EstimateMethod::Service;
            estimate.reason = "无估算：估值服务没有给出数据";
        } else {
            estimate.source = request.choice == MethodChoice::Scaled  ? EstimateMethod::Scaled
                              : request.choice == MethodChoice::Index ? EstimateMethod::Index
                                                                      : ChooseMethod(
                                                                            ledger.TrackRecord(estimate.code, EstimateMethod::Scaled),
                                                                            ledger.TrackRecord(estimate.code, EstimateMethod::Index));
            estimate.change =
                estimate.source == EstimateMethod::Index ? estimate.holdings.index : estimate.holdings.scaled;
            estimate.coverage = estimate.holdings.coverage;
            if (!estimate.change) {
                estimate.reason = estimate.holdings.reason.starts_with("无估算")
                                      ? estimate.holdings.reason
                                      : "无估算：" + estimate.holdings.reason;
            }
        }
        estimate.record = ledger.TrackRecord(estimate.code, estimate.source);
        round.funds.push_back(std::move(estimate));
    }
    round.ledgerWritten = !rows.empty() && ledger.Record(rows, request.keepDays);
    return round;
}

std::string EstimateTooltip(const FundEstimate& estimate) {
    std::string text = "来源：" + std::string(MethodName(estimate.source));
    if (!estimate.change) {
        return text + "\n" + estimate.reason;
    }
    if (estimate.coverage) {
        text += "\n持仓覆盖：" + CoverageText(estimate.coverage) + "%";
    }
    text += "\n行情时间：" + estimate.quoteTime;
    text += "\n" + TrackRecordText(estimate.record);
    return text;
}

} // namespace fs::estimate

namespace fs::estimate {

std::string EstimateIndexSetting() {
    const IniFile file = IniFile::Load(DataFilePath(kSettingsFileName));
    const std::optional<std::string> value = file.Find("设置", kEstimateIndexKey);
    const std::string symbol = value ? IndexSymbolOf(*value) : std::string();
    return symbol.empty() ? std::string(kDefaultEstimateIndex) : symbol;
}

EstimateRequest DefaultEstimateRequest(int keepDays) {
    EstimateRequest request;
    request.ledgerPath = DataFilePath("history.db");
    request.keepDays = keepDays;
    request.indexSymbol = EstimateIndexSetting();
    return request;
}

} // namespace fs::estimate
