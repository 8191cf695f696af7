#include "fund/MarketDownload.h"

#include "fund/DownloadCancellation.h"
#include "fund/FundIdentityTable.h"
#include "fund/FundTable.h"
#include "fund/MarketFundRecord.h"
#include "fund/MarketListEndpoints.h"
#include "fund/MarketListMembers.h"
#include "fund/MarketListScan.h"
#include "fund/MarketListText.h"
#include "platform/BulkHeap.h"
#include "platform/ServiceAddresses.h"
#include "platform/TableFile.h"
#include "platform/TableRecords.h"
#include "platform/TableStore.h"
#include "toolkit/CharsetText.h"
#include "toolkit/Encoding.h"
#include "toolkit/FlatViewSet.h"
#include "toolkit/HttpClient.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <system_error>
#include <thread>

namespace fs {

namespace {

using Clock = std::chrono::steady_clock;

// Progress is reported every this many funds: often enough for a smooth
// bar, rarely enough to cost nothing.
constexpr int kProgressStep = 512;
constexpr int kFetchAttempts = 4;
// Below this many funds a helper thread costs more than it saves.
constexpr int kParallelRatingMinimum = 2048;

bool Cancelled(const DownloadMonitor& monitor) {
    return monitor.cancellation != nullptr && monitor.cancellation->IsCancelled();
}

void Report(const DownloadMonitor& monitor, DownloadStage stage, int done = 0, int total = 0, int page = 1) {
    if (monitor.progress) {
        monitor.progress(DownloadProgress{stage, done, total, page});
    }
}

std::string ListUrl(const MarketDownloadOptions& options, std::string_view path) {
    if (options.serviceBaseUrl.empty()) {
        return ServiceUrl(service::kFundList, path);
    }
    return options.serviceBaseUrl + std::string(path);
}

double SecondsSince(Clock::time_point start) {
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    return static_cast<double>(elapsed.count()) / 1000.0;
}

using ListFetch = std::string (*)(const std::string&);

std::string FetchSelectedList(const std::string& url) {
    return FetchListText(url);
}

// The funds of one page as they are rated: the entries of a parsed page,
// or the texts of a page read without a parse.
class PageFunds {
public:
    explicit PageFunds(JsonDocument entries) : entries_(std::move(entries)) {}
    explicit PageFunds(const std::vector<MarketFundTexts>& scanned) : scanned_(&scanned) {}

    int Count() const {
        return scanned_ != nullptr ? static_cast<int>(scanned_->size()) : entries_.CountAt("");
    }
    std::string_view Code(int k) const {
        return scanned_ != nullptr ? (*scanned_)[static_cast<std::size_t>(k)].code
                                   : entries_.ChildAt(k).MemberTextView("code");
    }
    // A read page holds only entries of exactly the expected members.
    MarketFundTexts Texts(int k, bool* expected) const {
        if (scanned_ != nullptr) {
            *expected = true;
            return (*scanned_)[static_cast<std::size_t>(k)];
        }
        return ReadMarketFundTexts(entries_.ChildAt(k), expected);
    }
    std::vector<std::string> MemberNames(int k) const {
        return scanned_ != nullptr
                   ? std::vector<std::string>(ExpectedListMembers().begin(), ExpectedListMembers().end())
                   : entries_.ChildAt(k).MemberNamesAt("");
    }

private:
    JsonDocument entries_;
    const std::vector<MarketFundTexts>* scanned_ = nullptr;
};

PageFunds FundsOf(const MarketListPage& page) {
    return page.parsed.HasRoot() ? PageFunds(page.parsed.DocumentAt("data.data"))
                                 : PageFunds(page.scan.funds);
}

// Adds the codes of a page to `seen`; how many were new. The codes are
// views into the pages, which the session keeps for as long as the set
// lives.
int AddCodes(const PageFunds& funds, FlatViewSet& seen) {
    const int count = funds.Count();
    int added = 0;
    for (int k = 0; k < count; ++k) {
        if (seen.Insert(funds.Code(k))) {
            ++added;
        }
    }
    return added;
}

// Page 1 of the list at `path` is in the session. While the last page came
// back full, the next one is fetched the same way. A service that ignores
// the page number answers page 1 again: a page with no new fund ends the
// list as well. Where page 1 was read without a parse, so is every later
// page of the usual shape.
bool FetchLaterPages(const MarketDownloadOptions& options, std::string_view path, ListFetch fetch,
                     int attempt, MarketDownloadSession& session, const DownloadMonitor& monitor) {
    const bool read = !session.readPages.empty();
    const PageFunds first =
        read ? FundsOf(session.readPages.front()) : PageFunds(session.document.DocumentAt("data.data"));
    // Only a page of exactly the size asked for may have a next one: a
    // service that sends more than it was asked ignores the paging.
    const int pageSize = MarketListPageSize(path);
    if (pageSize <= 0 || first.Count() != pageSize) {
        return true;
    }
    FlatViewSet seen(static_cast<std::size_t>(pageSize) * 2);
    AddCodes(first, seen);
    for (int page = 2; page <= kMaxMarketListPages; ++page) {
        if (Cancelled(monitor)) {
            return false;
        }
        Report(monitor, DownloadStage::Fetching, attempt, kFetchAttempts, page);
        MarketListPage answer;
        answer.scan.text = fetch(ListUrl(options, MarketListPagePath(path, page)));
        if (Cancelled(monitor)) {
            return false;
        }
        Report(monitor, DownloadStage::Parsing, 0, 0, page);
        // Past the end the list is empty, or the service says "no data"
        // outright (a market that ends exactly at a page boundary); any
        // other answer without a list is no end but a failure.
        if (!read || !ScanUsualMarketList(answer.scan)) {
            if (!ParseOwnedMarketList(std::move(answer.scan.text), answer.parsed)) {
                return false;
            }
            if (!answer.parsed.Exists("data.data")) {
                if (IsNoDataAnswer(answer.parsed)) {
                    break;
                }
                return false;
            }
        }
        const PageFunds funds = FundsOf(answer);
        const int count = funds.Count();
        if (AddCodes(funds, seen) == 0) {
            break;
        }
        if (read) {
            session.readPages.push_back(std::move(answer));
        } else {
            session.laterPages.push_back(std::move(answer.parsed));
        }
        if (count != pageSize) {
            break;
        }
    }
    return true;
}

// The ranked table's order: composite highest first, ties in list order
// (the table sort is stable), so this order is strict and a partial sort
// gives exactly the table's first records.
std::vector<MarketFundRecord> BestRecords(const std::vector<MarketFundRecord>& records, int keep) {
    const std::size_t count = std::min(records.size(), static_cast<std::size_t>(std::max(keep, 0)));
    std::vector<std::size_t> order(records.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        order[k] = k;
    }
    std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(count), order.end(),
                      [&records](std::size_t a, std::size_t b) {
                          const std::int32_t x = records[a].rating.composite;
                          const std::int32_t y = records[b].rating.composite;
                          return x != y ? x > y : a < b;
                      });
    std::vector<MarketFundRecord> best;
    best.reserve(count);
    for (std::size_t k = 0; k < count; ++k) {
        best.push_back(records[order[k]]);
    }
    return best;
}

MarketDownloadResult Stopped(MarketDownloadStatus status, int fundCount = 0) {
    MarketDownloadResult result;
    result.status = status;
    result.fundCount = fundCount;
    return result;
}

// A fund of a paged list: its page and its position on that page.
struct MarketEntry {
    std::size_t page = 0;
    int position = 0;
};

// The funds of all pages in page order, a fund code seen before left out.
// A fund whose entry has no code cannot be matched and is kept.
std::vector<MarketEntry> MergedEntries(const std::vector<PageFunds>& pageFunds) {
    std::vector<MarketEntry> entries;
    std::size_t total = 0;
    for (const PageFunds& funds : pageFunds) {
        total += static_cast<std::size_t>(funds.Count());
    }
    FlatViewSet seen(total);
    for (std::size_t page = 0; page < pageFunds.size(); ++page) {
        const int count = pageFunds[page].Count();
        for (int k = 0; k < count; ++k) {
            const std::string_view code = pageFunds[page].Code(k);
            if (code.empty() || seen.Insert(code)) {
                entries.push_back(MarketEntry{page, k});
            }
        }
    }
    return entries;
}

} // namespace

std::string_view MarketDownloadFailureText(MarketDownloadStatus status) {
    switch (status) {
    case MarketDownloadStatus::Stored:
        return {};
    case MarketDownloadStatus::ListUnavailable:
        return kMarketListFailureText;
    case MarketDownloadStatus::NoFunds:
        return "下载数据：基金列表里没有基金，本地数据未改动。";
    case MarketDownloadStatus::TablesUnavailable:
        return "下载数据：本地数据库打不开，本地数据未改动。";
    case MarketDownloadStatus::SortFailed:
        return kMarketSortFailureText;
    case MarketDownloadStatus::Cancelled:
        return "下载数据：已取消，本地数据未改动。";
    }
    return {};
}

bool FetchMarketList(const MarketDownloadOptions& options, MarketDownloadSession& session,
                     const DownloadMonitor& monitor) {
    session.laterPages.clear();
    session.readPages.clear();
    const std::string_view selected = MarketListPath(options.typeIndex);
    if (!selected.empty()) {
        Report(monitor, DownloadStage::Fetching, 1, kFetchAttempts);
        session.responseText = FetchSelectedList(ListUrl(options, selected));
    }
    if (Cancelled(monitor)) {
        return false;
    }
    Report(monitor, DownloadStage::Parsing);
    if (!options.keepAnswer && !selected.empty()) {
        // Nobody reads the answer again: a usual one is read without a parse.
        MarketListPage first;
        first.scan.text = std::move(session.responseText);
        if (ScanUsualMarketList(first.scan)) {
            session.readPages.push_back(std::move(first));
            return FetchLaterPages(options, selected, &FetchSelectedList, 1, session, monitor);
        }
        session.responseText = std::move(first.scan.text);
    }
    const bool parsed = options.keepAnswer || selected.empty()
                            ? ParseMarketList(session.responseText, session.document)
                            : ParseOwnedMarketList(std::move(session.responseText), session.document);
    if (parsed) {
        // Without a selection the previous answer was parsed again; there
        // is no list to page through.
        return selected.empty() ||
               FetchLaterPages(options, selected, &FetchSelectedList, 1, session, monitor);
    }

    const std::string fallbackUrl = ListUrl(options, kMarketFallbackListPath);
    using FallbackFetch = ListFetch;
    // Each as its operation reads the body; an error status reads as no
    // answer, so a later page's error is never taken for the end of the list.
    const FallbackFetch fallbacks[] = {
        [](const std::string& url) {
            RequestResults results;
            std::string text = HttpClient::FetchText(url, {}, &results);
            return results.status.starts_with('2') ? text : std::string();
        },
        [](const std::string& url) { return ListAnswerText(PlainHttpRead(url)); },
        [](const std::string& url) {
            RequestResults results;
            const std::string body = HttpClient::Fetch(url, {}, &results);
            const int status = AnswerStatusCode(results.responseHeaders);
            return status >= 200 && status <= 299 ? GbkToUtf8(body) : std::string();
        },
    };
    int attempt = 1;
    for (const FallbackFetch fetch : fallbacks) {
        if (Cancelled(monitor)) {
            return false;
        }
        Report(monitor, DownloadStage::Fetching, ++attempt, kFetchAttempts);
        session.responseText = fetch(fallbackUrl);
        if (Cancelled(monitor)) {
            return false;
        }
        Report(monitor, DownloadStage::Parsing);
        if (ParseMarketList(session.responseText, session.document)) {
            return FetchLaterPages(options, kMarketFallbackListPath, fetch, attempt, session, monitor);
        }
    }
    return false;
}

MarketDownloadResult StoreMarket(const JsonDocument& list, const MarketDownloadOptions& options,
                                 TableStore& store, const DownloadMonitor& monitor) {
    return StoreMarket(std::span<const JsonDocument>(&list, 1), options, store, monitor);
}

namespace {

std::vector<PageFunds> FundsOfPages(std::span<const JsonDocument> pages) {
    std::vector<PageFunds> pageFunds;
    pageFunds.reserve(pages.size());
    for (const JsonDocument& page : pages) {
        pageFunds.emplace_back(page.DocumentAt("data.data"));
    }
    return pageFunds;
}

// `readPages` hold what `pageFunds` read, if anything: let go with them
// once every fund is rated.
MarketDownloadResult StoreMarketFunds(std::vector<PageFunds> pageFunds, std::vector<MarketListPage> readPages,
                                      const MarketDownloadOptions& options, TableStore& store,
                                      const DownloadMonitor& monitor);

} // namespace

MarketDownloadResult StoreMarket(std::span<const JsonDocument> pages, const MarketDownloadOptions& options,
                                 TableStore& store, const DownloadMonitor& monitor) {
    return StoreMarketFunds(FundsOfPages(pages), {}, options, store, monitor);
}

MarketDownloadResult StoreMarket(std::vector<JsonDocument>&& pages, const MarketDownloadOptions& options,
                                 TableStore& store, const DownloadMonitor& monitor) {
    std::vector<PageFunds> pageFunds = FundsOfPages(pages);
    // From here the funds' documents are the only holders of the parse.
    pages.clear();
    return StoreMarketFunds(std::move(pageFunds), {}, options, store, monitor);
}

namespace {

MarketDownloadResult StoreMarketFunds(std::vector<PageFunds> pageFunds, std::vector<MarketListPage> readPages,
                                      const MarketDownloadOptions& options, TableStore& store,
                                      const DownloadMonitor& monitor) {
    const Clock::time_point start = Clock::now();
    // One page is read in place; several are merged into one list of
    // entries, each fund code once.
    std::vector<MarketEntry> merged;
    if (pageFunds.size() > 1) {
        merged = MergedEntries(pageFunds);
    }
    const int count = pageFunds.size() == 1 ? pageFunds.front().Count()
                      : pageFunds.empty()   ? 0
                                            : static_cast<int>(merged.size());
    if (count <= 0) {
        // An answer without funds (the service's "nothing here", an error
        // object) would otherwise wipe both tables.
        return Stopped(MarketDownloadStatus::NoFunds);
    }

    const FundRater rater(options.cap, options.scoreWeights, options.amplitudeWeights);
    std::vector<MarketFundRecord> records(static_cast<std::size_t>(count));
    // Per fund whether its entry carried other members than expected; each
    // thread writes only its own funds.
    std::vector<char> unexpected(static_cast<std::size_t>(count), 0);
    const auto entryAt = [&](int k) {
        return merged.empty() ? MarketEntry{0, k} : merged[static_cast<std::size_t>(k)];
    };
    const auto rate = [&](int first, int last) {
        for (int k = first; k < last; ++k) {
            bool expected = true;
            const MarketEntry entry = entryAt(k);
            records[static_cast<std::size_t>(k)] =
                rater.Rate(pageFunds[entry.page].Texts(entry.position, &expected));
            unexpected[static_cast<std::size_t>(k)] = expected ? 0 : 1;
        }
    };
    // The funds are rated independently of each other, so the second half
    // goes to a helper thread while this one rates the first half and
    // reports progress; the document is only read. Every fund's rating
    // allocates its texts: on a heap readied for bulk work (one lock for all
    // threads) two threads would only wait on each other.
    const bool parallel = count >= kParallelRatingMinimum && !HeapPreparedForBulkWork();
    const int half = parallel ? count / 2 : count;
    std::thread helper;
    if (half < count) {
        try {
            helper = std::thread(rate, half, count);
        } catch (const std::system_error&) {
            // no thread to be had: this one rates them all
        }
    }
    const int mine = helper.joinable() ? half : count;
    bool cancelled = false;
    for (int first = 0; first < mine && !cancelled; first += kProgressStep) {
        cancelled = Cancelled(monitor);
        if (!cancelled) {
            // The helper keeps pace, so the whole is about as far along.
            Report(monitor, DownloadStage::Rating,
                   static_cast<int>(static_cast<long long>(first) * count / mine), count);
            rate(first, std::min(first + kProgressStep, mine));
        }
    }
    if (helper.joinable()) {
        helper.join();
    }
    if (cancelled || Cancelled(monitor)) {
        return Stopped(MarketDownloadStatus::Cancelled, count);
    }
    Report(monitor, DownloadStage::Rating, count, count);
    if (monitor.cancellation != nullptr && !monitor.cancellation->BeginWriting()) {
        return Stopped(MarketDownloadStatus::Cancelled, count);
    }
    Report(monitor, DownloadStage::Writing);

    // Joined before `records` goes, whichever way this returns.
    std::jthread alongside;
    if (options.alongsideWriting) {
        const std::span<const MarketFundRecord> rated(records);
        try {
            alongside = std::jthread([&options, rated] { options.alongsideWriting(rated); });
        } catch (const std::system_error&) {
            options.alongsideWriting(rated);
        }
    }

    MarketDownloadResult result;
    result.fundCount = count;
    // Said once for the whole list, from the first entry that differs.
    const auto odd = std::find(unexpected.begin(), unexpected.end(), 1);
    if (odd != unexpected.end()) {
        const MarketEntry entry = entryAt(static_cast<int>(odd - unexpected.begin()));
        const ListMemberDifference difference =
            CompareListMembers(pageFunds[entry.page].MemberNames(entry.position));
        if (!difference.Empty()) {
            result.memberWarning = ListMemberWarning(difference);
        }
    }
    // Every value the tables need is in the records now. The caller's own
    // copy of the answer, if it kept one, stays.
    merged = {};
    pageFunds = {};
    readPages = {};
    const std::string downloadPath = FundTable::DownloadPath();
    const std::string rankedPath = FundTable::RankedPath();
    const auto hold = store.Hold();
    const std::string previouslyCurrent = store.CurrentPath();
    // The ranked table stays open: the sort replaces it in memory and on disk
    // in one step, so nobody sees it half written. The download table is
    // emptied and refilled; a file not open yet need not be read for that.
    if (!store.OpenCleared(downloadPath, FundTable::Layout())) {
        store.MakeCurrent(previouslyCurrent);
        return Stopped(MarketDownloadStatus::TablesUnavailable, count);
    }
    const bool report = options.cloudHandle > 0;
    if (report) {
        result.uploadStatements.reserve(records.size());
    }
    store.AppendRecords([&](TableRecords& table) {
        table.Reserve(table.Count() + count);
        for (const MarketFundRecord& record : records) {
            AppendMarketFund(table, record);
            if (report) {
                result.uploadStatements.push_back(
                    FundListVerifyStatement(record, table.Count(), options.clientAddress));
            }
        }
    });
    // Company and launch date go beside the tables, written while they are
    // and put in place once they are; a failure costs only the share-class
    // families, never the download.
    const std::string identityPath = FundIdentityTable::Path();
    std::string identityFile;
    std::thread identityWriter;
    try {
        identityWriter =
            std::thread([&] { identityFile = FundIdentityTable::WriteBeside(identityPath, records); });
    } catch (const std::system_error&) {
        // no thread to be had: written after the tables
    }
    const bool sorted = store.SortInto(rankedPath, FundTable::CompositeFieldName, false);
    if (identityWriter.joinable()) {
        identityWriter.join();
    } else if (sorted) {
        identityFile = FundIdentityTable::WriteBeside(identityPath, records);
    }
    if (!sorted) {
        DiscardTableFile(identityFile);
        // The ranked file is untouched; the download table in memory goes
        // back to what its file holds, so no later save writes a download
        // that the ranked table lacks.
        store.DiscardChanges(downloadPath);
        store.MakeCurrent(previouslyCurrent);
        return Stopped(MarketDownloadStatus::SortFailed, count);
    }
    if (!identityFile.empty()) {
        store.ReplaceAlong(identityFile, identityPath);
    }
    // The ranking reads the current table: it must be the ranked one.
    if (options.openRankedTable || store.IsOpen(rankedPath)) {
        FundTable::Open(store, rankedPath);
    }
    result.status = MarketDownloadStatus::Stored;
    if (options.keepTopRecords > 0) {
        result.topRecords = BestRecords(records, options.keepTopRecords);
    }
    if (alongside.joinable()) {
        alongside.join();
    }
    if (options.keepAllRecords) {
        result.allRecords = std::move(records);
    }
    result.seconds = SecondsSince(start);
    return result;
}

} // namespace

MarketDownloadResult DownloadMarket(const MarketDownloadOptions& options, MarketDownloadSession& session,
                                    TableStore& store, const DownloadMonitor& monitor) {
    const Clock::time_point start = Clock::now();
    if (!FetchMarketList(options, session, monitor)) {
        return Stopped(Cancelled(monitor) ? MarketDownloadStatus::Cancelled
                                          : MarketDownloadStatus::ListUnavailable);
    }
    if (!session.readPages.empty()) {
        std::vector<PageFunds> pageFunds;
        pageFunds.reserve(session.readPages.size());
        for (const MarketListPage& page : session.readPages) {
            pageFunds.push_back(FundsOf(page));
        }
        MarketDownloadResult result =
            StoreMarketFunds(std::move(pageFunds), std::move(session.readPages), options, store, monitor);
        session.readPages.clear();
        result.seconds = SecondsSince(start);
        return result;
    }
    std::vector<JsonDocument> pages;
    pages.reserve(1 + session.laterPages.size());
    if (options.keepAnswer) {
        pages.push_back(session.document);
        pages.insert(pages.end(), session.laterPages.begin(), session.laterPages.end());
    } else {
        pages.push_back(std::move(session.document));
        std::move(session.laterPages.begin(), session.laterPages.end(), std::back_inserter(pages));
        session.laterPages.clear();
    }
    MarketDownloadResult result = StoreMarket(std::move(pages), options, store, monitor);
    result.seconds = SecondsSince(start);
    return result;
}

} // namespace fs
