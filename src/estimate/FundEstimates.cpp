/*
 * Runs one round of fund estimates: it takes the estimate service's answers, reads cached holdings
 * and track records from the ledger, fetches stale holdings and batched stock quotes, then turns
 * each fund's holdings into estimates, picks the source each line shows and writes every number to
 * the ledger. The clock is asked on its own thread from the start. When every needed report is
 * already cached, the first quotes also go out on a thread while the track records are read. The
 * clock's day then decides which reports are stale, and QuoteBatches remembers the symbols it has
 * asked, so the second ask sends only what is still missing.
 */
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
#include "toolkit/HttpRequestObject.h"
#include "toolkit/RequestCancellation.h"

#include <QDate>

#include <cstdio>
#include <future>
#include <set>

namespace fs::estimate {

namespace {

// Lets the symbol loop below bind a reference to a holdings list when a line wants none or has no
// cache, without copying a report.
const std::vector<Holding> kNoHoldings;

// A null flag means the caller gave no way to cancel, so the round is never cancelled.
bool Cancelled(const std::atomic<bool>* cancelled) {
    return cancelled != nullptr && cancelled->load();
}

// A cached report counts as old when its date does not parse or lies more than kHoldingsMaxAgeDays
// before `day`. For example, a report dated 120 days back and fetched on an earlier day is fetched
// again, but one fetched on `day` is kept.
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
    // The fetch day is stamped before asking, so a stored report shows when it was last looked
    // for, not when it was published.
    CachedHoldings holdings;
    holdings.fetchedDay = day;
    const std::string body =
        reader.Get(ServiceUrl(service::kFundSite, "/web/fund/stockAndBond/" + code)).body;
    // An empty body counts as no answer, and the caller then stops asking the holdings service for
    // the rest of the round.
    answered = !body.empty();
    holdings.report = ParseHoldingsReport(body);
    // The profile script is fetched, as a second request, only for a report that parsed without a
    // reason and has holdings.
    if (holdings.report.reason.empty() && !holdings.report.holdings.empty()) {
        const std::string script =
            reader.GetText(EastmoneyProfile::ScriptUrl(ServiceBaseUrl(service::kFundProfile), code), "utf-8");
        holdings.stockPosition = NewestStockPosition(script);
    }
    return holdings;
}

// The estimate service's answers of one round, on one kept connection, and
// not asked at all once it shows itself withdrawn.
class ServiceChanges {
public:
    // Keeps a reference to the request, so this object must not outlive it.
    explicit ServiceChanges(const EstimateRequest& request) : request_(request) {}

    std::optional<double> Of(const std::string& code) {
        // Supplied answers replace the service entirely: a code missing from the map gets none,
        // and no request is sent.
        if (request_.serviceChanges) {
            const auto found = request_.serviceChanges->find(code);
            return found == request_.serviceChanges->end() ? std::nullopt
                                                           : std::optional<double>(found->second);
        }
        // Once the watch, fed by each live flag noted below, reports the service withdrawn, later
        // codes get none without a request.
        if (watch_.Withdrawn()) {
            return std::nullopt;
        }
        const portfolio::EstimateServiceAnswer answer = portfolio::AskEstimateService(code, &connection_);
        watch_.Note(answer.live);
        double value = 0;
        // An answer is used only when it parses as a strict number.
        return answer.change && StrictNumber(*answer.change, value) ? std::optional<double>(value)
                                                                    : std::nullopt;
    }

private:
    const EstimateRequest& request_;
    HttpRequestObject connection_;
    portfolio::EstimateServiceWatch watch_;
};

// The quotes of a round: symbols already asked are not asked again, the
// rest go at most kSymbolsPerRequest a request on the reader's kept
// connection to the quote service.
class QuoteBatches {
public:
    explicit QuoteBatches(ServiceReader& reader)
        : reader_(reader), baseUrl_(ServiceBaseUrl(service::kStockQuote)) {}

    // Each symbol is asked at most once a round, and fresh ones are sent at most
    // kSymbolsPerRequest a request. At a size of 10, for example, 25 fresh symbols would take
    // three requests, of 10, 10 and 5.
    void Ask(const std::set<std::string>& symbols, const std::atomic<bool>* cancelled) {
        std::vector<std::string> fresh;
        for (const std::string& symbol : symbols) {
            // A symbol is marked as asked before its request, so one skipped by a cancel is not
            // asked again later in the round either.
            if (asked_.insert(symbol).second) {
                fresh.push_back(symbol);
            }
        }
        // Cancel is only checked between requests; a request already sent runs to its end.
        for (std::size_t start = 0; start < fresh.size() && !Cancelled(cancelled);
             start += kSymbolsPerRequest) {
            const std::vector<std::string> part(
                fresh.begin() + static_cast<std::ptrdiff_t>(start),
                fresh.begin() +
                    static_cast<std::ptrdiff_t>(std::min(fresh.size(), start + kSymbolsPerRequest)));
            ++requests_;
            for (auto& [symbol, outcome] :
                 ParseQuoteAnswer(reader_.Get(baseUrl_ + QuoteRequestPaths(part).front()).body, part)) {
                quotes_[symbol] = std::move(outcome);
            }
        }
    }

    const QuoteOutcomes& Quotes() const { return quotes_; }
    // Counts every batch sent in the round across both asks; RunEstimates reports it as
    // round.quoteRequests.
    int Requests() const { return requests_; }

private:
    ServiceReader& reader_;
    const std::string baseUrl_;
    std::set<std::string> asked_;
    QuoteOutcomes quotes_;
    int requests_ = 0;
};

// The track records a fund's line shows, read before the round's answers
// arrive: the source's, and for the window's own choice both methods'.
struct TrackRecords {
    AccuracyFigures scaled;
    AccuracyFigures index;
    AccuracyFigures service;
};

// The track records every line may show, by the method the line's source
// can be: the service's when it answered (or was the only one asked), else
// the forced method's, else both for the choice between them.
std::vector<TrackRecords> ReadTrackRecords(const EstimateLedger& ledger, const EstimateRequest& request,
                                           const std::vector<std::optional<double>>& serviceChanges) {
    // One entry per code, in request order. Each of the three reads sends one batched query over
    // only the lines that want that method, and leaves the other slots default. Under Auto, a line
    // the service answered gets only its service record, while an unanswered line gets both scaled
    // and index.
    std::vector<TrackRecords> records(request.codes.size());
    // The member pointer picks the field each result lands in; the figures are taken in the order
    // of the codes passed.
    const auto read = [&](EstimateMethod method, const auto& wanted, AccuracyFigures TrackRecords::*slot) {
        std::vector<std::size_t> lines;
        std::vector<std::string> codes;
        for (std::size_t k = 0; k < request.codes.size(); ++k) {
            if (wanted(k)) {
                lines.push_back(k);
                codes.push_back(request.codes[k]);
            }
        }
        std::vector<AccuracyFigures> figures = ledger.TrackRecords(codes, method);
        for (std::size_t n = 0; n < lines.size(); ++n) {
            records[lines[n]].*slot = std::move(figures[n]);
        }
    };
    const MethodChoice choice = request.choice;
    const auto serviceSource = [&](std::size_t k) {
        // Under Service every line reads the service record even without an answer, since that
        // remains the source it shows.
        return choice == MethodChoice::Service || (choice == MethodChoice::Auto && serviceChanges[k]);
    };
    read(EstimateMethod::Service, serviceSource, &TrackRecords::service);
    read(
        EstimateMethod::Scaled,
        [&](std::size_t k) { return !serviceSource(k) && choice != MethodChoice::Index; },
        &TrackRecords::scaled);
    read(
        EstimateMethod::Index,
        [&](std::size_t k) { return !serviceSource(k) && choice != MethodChoice::Scaled; },
        &TrackRecords::index);
    return records;
}

// Any method other than Service or Index maps to the scaled figures.
const AccuracyFigures& RecordOf(const TrackRecords& records, EstimateMethod method) {
    return method == EstimateMethod::Service ? records.service
           : method == EstimateMethod::Index ? records.index
                                             : records.scaled;
}

// Runs the requests of `work` on a thread of their own, beside the round's
// other work; a cancel gives them up as it does the round's own.
template <typename Work> auto OnRequestThread(const std::atomic<bool>* cancelled, Work work) {
    // The cancel scope is made on the new thread, so the flag governs the requests `work` sends
    // there; with no flag, no scope is made.
    return std::async(std::launch::async, [cancelled, work = std::move(work)] {
        std::optional<RequestCancelScope> scope;
        if (cancelled != nullptr) {
            scope.emplace(*cancelled);
        }
        return work();
    });
}

// One decimal, for example 37.26 becomes "37.3"; none gives an empty text.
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
    // The clock's answer is on its way while the round reads its ledger and
    // asks for its first quotes.
    std::future<QDateTime> clock = OnRequestThread(cancelled, [] { return EstimateMoment(); });
    EstimateRound round;
    EstimateLedger ledger;
    ledger.Open(request.ledgerPath);
    ServiceReader reader;
    QuoteBatches quoteBatches(reader);
    // Holdings are wanted under every choice except Service, and the service is asked only under
    // Auto and Service.
    const bool askService = request.choice == MethodChoice::Auto || request.choice == MethodChoice::Service;
    const bool useHoldings = request.choice != MethodChoice::Service;
    // An index setting that is not a quote symbol falls back to the default index.
    const std::string indexSymbol = IndexSymbolOf(request.indexSymbol).empty()
                                        ? std::string(kDefaultEstimateIndex)
                                        : IndexSymbolOf(request.indexSymbol);

    // What needs no clock: the service's answers, the cached holdings and
    // the track records.
    const std::size_t count = request.codes.size();
    ServiceChanges services(request);
    std::vector<std::optional<double>> serviceChanges(count);
    std::vector<bool> wantsHoldings(count, false);
    std::vector<std::optional<CachedHoldings>> cached(count);
    for (std::size_t k = 0; k < count && !Cancelled(cancelled); ++k) {
        const std::string& code = request.codes[k];
        if (askService) {
            serviceChanges[k] = services.Of(code);
        }
        // Under Auto, a fund the service answered skips the holdings look-through and its cache
        // read.
        wantsHoldings[k] = useHoldings && !(request.choice == MethodChoice::Auto && serviceChanges[k]);
        if (wantsHoldings[k]) {
            cached[k] = ledger.Holdings(code);
        }
    }

    // With every fund's holdings cached, their quotes are asked while the
    // clock's answer is on its way and the track records are read: whether
    // a report is too old depends on that answer's day, and a report it
    // makes stale is fetched below, with only the symbols still missing
    // asked then.
    std::set<std::string> cachedSymbols;
    // A refresh makes every report due for fetching, so the early ask is skipped. The loop stops
    // at the first wanted line with no cache, and the symbols gathered up to then go unused.
    bool allCached = !request.refreshHoldings;
    for (std::size_t k = 0; k < count && allCached; ++k) {
        allCached = !wantsHoldings[k] || cached[k].has_value();
        for (const Holding& holding :
             wantsHoldings[k] && allCached ? cached[k]->report.holdings : kNoHoldings) {
            cachedSymbols.insert(holding.symbol);
        }
    }
    std::future<void> firstQuotes;
    if (allCached && !cachedSymbols.empty()) {
        // The index is quoted only when there is a stock to quote beside it.
        cachedSymbols.insert(indexSymbol);
        // The lambda captures by reference, so the get() below must join it before the reader is
        // used again by FetchHoldings or the quote ask.
        firstQuotes = OnRequestThread(cancelled, [&] { quoteBatches.Ask(cachedSymbols, cancelled); });
    }
    const std::vector<TrackRecords> records = ReadTrackRecords(ledger, request, serviceChanges);
    if (firstQuotes.valid()) {
        firstQuotes.get();
    }

    // Blocks until the clock's answer arrives; round.day, the day every staleness check and ledger
    // row uses, comes from it.
    const QDateTime moment = clock.get();
    round.day = BeijingDay(moment);
    round.quoteTime = BeijingTime(moment);
    std::vector<CachedHoldings> holdings(count);
    std::set<std::string> symbols;
    // Turns false at the first empty answer. After that no fetch is made: a fund with a stale
    // cache keeps that report, and one with no cache gets kHoldingsNoAnswer.
    bool holdingsServiceAnswers = true;
    for (std::size_t k = 0; k < count && !Cancelled(cancelled); ++k) {
        if (wantsHoldings[k]) {
            const std::string& code = request.codes[k];
            if (NeedsFetch(cached[k], round.day, request.refreshHoldings) && holdingsServiceAnswers) {
                CachedHoldings fetched = FetchHoldings(reader, code, round.day, holdingsServiceAnswers);
                // Only a report without a reason is stored, so a failed fetch leaves the stored
                // cache as it was, though this round still uses the failed report.
                if (fetched.report.reason.empty()) {
                    ledger.StoreHoldings(code, fetched);
                }
                cached[k] = std::move(fetched);
            } else if (!cached[k]) {
                // A silent service is not asked again in this round: one time-out, not one a fund.
                cached[k] = CachedHoldings{};
                cached[k]->report.reason = kHoldingsNoAnswer;
            }
            holdings[k] = std::move(*cached[k]);
            for (const Holding& holding : holdings[k].report.holdings) {
                symbols.insert(holding.symbol);
            }
        }
        if (progress) {
            // Progress counts every line, including those needing no holdings; a cancel ends it
            // early.
            progress(static_cast<int>(k) + 1, static_cast<int>(count));
        }
    }
    if (!symbols.empty()) {
        symbols.insert(indexSymbol);
        // Symbols from the first ask are skipped, so only those of newly fetched reports, and the
        // index if it was not asked yet, go out.
        quoteBatches.Ask(symbols, cancelled);
    }
    round.quoteRequests = quoteBatches.Requests();
    const QuoteOutcomes& quotes = quoteBatches.Quotes();

    std::vector<LedgerRow> rows;
    for (std::size_t k = 0; k < count; ++k) {
        FundEstimate estimate;
        estimate.code = request.codes[k];
        estimate.quoteTime = round.quoteTime;
        // Every service answer is ledgered, even when the line's shown source comes from the
        // holdings.
        if (serviceChanges[k]) {
            rows.push_back({round.day, estimate.code, EstimateMethod::Service, *serviceChanges[k],
                            std::nullopt, round.quoteTime, std::nullopt});
        }
        if (wantsHoldings[k]) {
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

        // The shown source: a service answer wins unless Scaled or Index is forced. Service with
        // no answer shows a reason. Otherwise the forced method is used, or under Auto
        // ChooseMethod picks between the two track records read earlier.
        if (serviceChanges[k] && request.choice != MethodChoice::Scaled &&
            request.choice != MethodChoice::Index) {
            estimate.source = EstimateMethod::Service;
            estimate.change = serviceChanges[k];
        } else if (request.choice == MethodChoice::Service) {
            estimate.source = EstimateMethod::Service;
            estimate.reason = "无估算：估值服务没有给出数据";
        } else {
            estimate.source = request.choice == MethodChoice::Scaled ? EstimateMethod::Scaled
                              : request.choice == MethodChoice::Index
                                  ? EstimateMethod::Index
                                  : ChooseMethod(records[k].scaled, records[k].index);
            estimate.change =
                estimate.source == EstimateMethod::Index ? estimate.holdings.index : estimate.holdings.scaled;
            estimate.coverage = estimate.holdings.coverage;
            if (!estimate.change) {
                // Adds the prefix only when the holdings reason does not already carry it, so it
                // never appears twice.
                estimate.reason = estimate.holdings.reason.starts_with("无估算")
                                      ? estimate.holdings.reason
                                      : "无估算：" + estimate.holdings.reason;
            }
        }
        estimate.record = RecordOf(records[k], estimate.source);
        round.funds.push_back(std::move(estimate));
    }
    // False both when no line produced a number and when the ledger failed to record the rows.
    round.ledgerWritten = !rows.empty() && ledger.Record(rows, request.keepDays);
    return round;
}

// A line with no change shows only its source and the reason; coverage, quote time and track
// record appear only with a change.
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

// Reads key 估算指数 of section [设置]; an unset key or a value that is no quote symbol gives the
// default index.
std::string EstimateIndexSetting() {
    const IniFile file = IniFile::Load(DataFilePath(kSettingsFileName));
    const std::optional<std::string> value = file.Find("设置", kEstimateIndexKey);
    const std::string symbol = value ? IndexSymbolOf(*value) : std::string();
    return symbol.empty() ? std::string(kDefaultEstimateIndex) : symbol;
}

EstimateRequest DefaultEstimateRequest(int keepDays) {
    EstimateRequest request;
    // The ledger lives in the data directory's history.db, the same database as the ranking
    // archive.
    request.ledgerPath = DataFilePath("history.db");
    request.keepDays = keepDays;
    request.indexSymbol = EstimateIndexSetting();
    return request;
}

} // namespace fs::estimate
