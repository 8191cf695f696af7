#pragma once

#include "fund/FakePerformanceCap.h"
#include "fund/FundScoring.h"
#include "fund/MarketFundRecord.h"
#include "fund/MarketListScan.h"
#include "toolkit/JsonDocument.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fs {

class DownloadCancellation;
class TableStore;

// What the user set before the download starts, read on the UI thread.
struct MarketDownloadOptions {
    // The fund-type selector 组合框1: 0..11 picks a list (MarketListPath);
    // anything else fetches nothing and parses the previous answer again.
    int typeIndex = 0;
    FakePerformanceCap cap = FakePerformanceCap::FormDefaults();
    ScoringWeights scoreWeights;
    ScoringWeights amplitudeWeights;
    // Above 0: a cloud connection is open and every stored fund is reported
    // by a fund_list_verify statement.
    int cloudHandle = 0;
    std::string clientAddress;
    // Base URL of the fund-list service; empty takes the "基金列表" service
    // address of the settings file.
    std::string serviceBaseUrl;
    // Afterwards the ranked table is current, opened if it was not. A caller
    // that reads nothing afterwards (the command line) saves reading the
    // file back by leaving a ranked table that was not open closed.
    bool openRankedTable = true;
    // Above 0: the result keeps this many of the best funds, in the ranked
    // table's order (the daily ranking archive is written from them).
    int keepTopRecords = 0;
    // The result keeps every rated fund in list order (the archive's
    // whole-market snapshot is made from them).
    bool keepAllRecords = false;
    // The session keeps the answer (the first page's text, to be parsed
    // again by a later call without a selection, and the parsed pages). A
    // caller that never looks at it again (the command line) lets the parse
    // take the text over instead of copying it, and the parse is freed as
    // soon as every fund is rated, before the tables are written.
    bool keepAnswer = true;
    // Work on the rated funds that needs nothing of the tables (closing the
    // estimate ledger, working out the archive's day): run on a thread of
    // its own while the tables are written (in line when no thread can be
    // had), and finished before the download returns, whatever becomes of
    // the tables. Not run when the download stops before writing.
    std::function<void(std::span<const MarketFundRecord> funds)> alongsideWriting;
};

// The last answer and its parse, kept from one download to the next. A
// market longer than one page of the list comes as several answers: the
// first is the response text and the document, the others follow parsed.
// A page of the list as a download that keeps no answer holds it: read
// without a parse when it has the usual shape (ScanUsualMarketList), else
// parsed (`parsed` has a root then).
struct MarketListPage {
    ScannedMarketList scan;
    JsonDocument parsed;
};

struct MarketDownloadSession {
    std::string responseText;
    JsonDocument document;
    std::vector<JsonDocument> laterPages; // pages 2, 3 …; empty for a one-page list
    // Instead of the three above, when the download keeps no answer and the
    // first page has the usual shape: every page in order.
    std::vector<MarketListPage> readPages;
};

enum class MarketDownloadStatus {
    Stored,            // both tables replaced
    ListUnavailable,   // no answer could be parsed; tables untouched
    NoFunds,           // the answer lists no fund; tables untouched
    TablesUnavailable, // the download table could not be opened; tables untouched
    SortFailed,        // the ranked file could not be written; tables untouched
    Cancelled,         // stopped by the user before writing; tables untouched
};

struct MarketDownloadResult {
    MarketDownloadStatus status = MarketDownloadStatus::ListUnavailable;
    int fundCount = 0;  // funds in the answer
    double seconds = 0; // from the start to the end of the sort
    // The cloud statements of the stored funds, in table order; empty without
    // a cloud connection.
    std::vector<std::string> uploadStatements;
    // The first keepTopRecords funds of the ranked table, best first; empty
    // unless stored.
    std::vector<MarketFundRecord> topRecords;
    // Not empty when the list's entries carried other members than expected:
    // the warning to show once (the values were read by their names).
    std::string memberWarning;
    // Every fund in list order when keepAllRecords was set; empty unless
    // stored.
    std::vector<MarketFundRecord> allRecords;
};

enum class DownloadStage {
    Fetching, // a request is under way: attempt 1 is the selected list, 2–4 the fallbacks
    Parsing,
    Rating,  // `done` of `total` funds read and scored
    Writing, // the tables are being replaced
};

struct DownloadProgress {
    DownloadStage stage = DownloadStage::Fetching;
    int done = 0;
    int total = 0;
    int page = 1; // Fetching and Parsing: which page of the list
};

// How a caller on another thread follows and stops a download. Both may be
// left empty. `progress` is called on the download's thread.
struct DownloadMonitor {
    std::function<void(const DownloadProgress&)> progress;
    DownloadCancellation* cancellation = nullptr;
};

// The failure notice of a download whose answer could not be read.
inline constexpr std::string_view kMarketListFailureText =
    "下载数据：读网失败、解析失败！可能是你的网络不好~";
// The message of a download whose ranked file could not be written.
inline constexpr std::string_view kMarketSortFailureText =
    "严重错误！数据库排序失败！将导致后续功能失效！请于作者联系！";

// What to tell the user when a download stored nothing; empty for Stored.
std::string_view MarketDownloadFailureText(MarketDownloadStatus status);

// Fetches the fund list of the selected type and parses it into the
// session; when that fails, fetches the fallback list in turn by
// HttpClient::FetchText, the plain read and HttpClient::FetchLocalText,
// each answer replacing the session's text, until one parses. A callback
// wrapper around an answer is removed before parsing. When the page that
// parsed comes back full (as many funds as its path asks for), the next
// pages of the same list are fetched the same way until one holds fewer,
// adds no fund not seen yet, or is the service's own "no data" answer
// (IsNoDataAnswer: the market ended exactly at the page boundary); they go
// to the session's later pages. False when none parsed, a later page could
// not be read (no answer, an error status, a body that is no list: a part
// of the market is no market), or the download was cancelled.
bool FetchMarketList(const MarketDownloadOptions& options, MarketDownloadSession& session,
                     const DownloadMonitor& monitor = {});

// Rates every fund of a parsed list and replaces the tables: the download
// table (made current, cleared, one record per fund in list order) and the
// ranked table, sorted from it by "综合得分", highest first. The ranked
// table is current afterwards, its first record current (see
// openRankedTable). An answer without funds or a cancel before writing
// leave both tables as they were; after a failed sort the download table
// is read back from its file, so memory and file agree. Holds the store
// while writing.
MarketDownloadResult StoreMarket(const JsonDocument& list, const MarketDownloadOptions& options,
                                 TableStore& store, const DownloadMonitor& monitor = {});
// The same for a list that came in pages: the funds of all pages in page
// order, a fund code that shows up on a later page again stored once (where
// it was seen first).
MarketDownloadResult StoreMarket(std::span<const JsonDocument> pages, const MarketDownloadOptions& options,
                                 TableStore& store, const DownloadMonitor& monitor = {});
// The same, taking the pages over: their parse is freed once every fund is
// rated (when nobody else holds it), so writing the tables reuses its memory.
MarketDownloadResult StoreMarket(std::vector<JsonDocument>&& pages, const MarketDownloadOptions& options,
                                 TableStore& store, const DownloadMonitor& monitor = {});

// The whole download: FetchMarketList, then StoreMarket. Blocks; run it off
// the UI thread.
MarketDownloadResult DownloadMarket(const MarketDownloadOptions& options, MarketDownloadSession& session,
                                    TableStore& store, const DownloadMonitor& monitor = {});

} // namespace fs
