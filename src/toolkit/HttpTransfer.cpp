/*
 * Runs one HTTP exchange through libcurl's multi interface. Perform builds the header list and a
 * Collector that the header, body and progress callbacks fill. Configure then sets every option on
 * the easy handle, and RunTransfer polls until the exchange ends, stalls or is cancelled; Perform
 * sorts the result into a TransferOutcome. The Collector, URL and header list live on Perform's
 * stack, so the handle's pointers into them are cleared before Perform returns. Handles may be
 * reused across exchanges: all options are set again each time, while cookies and connections
 * carry over.
 */
#include "toolkit/HttpTransfer.h"

#include "toolkit/Encoding.h"
#include "toolkit/HttpHeaders.h"
#include "toolkit/RequestCancellation.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace fs::http {

TransferHandles::~TransferHandles() {
    // Either pointer may be null when CreateTransferHandles failed part way.
    if (multi != nullptr) {
        curl_multi_cleanup(multi);
    }
    if (easy != nullptr) {
        curl_easy_cleanup(easy);
    }
}

namespace {

constexpr long kMaxRedirects = 10;
// Bounds how long the loop sleeps before it checks the stall and cancellation conditions again.
constexpr int kPollIntervalMs = 50;
constexpr long kReceiveBufferBytes = 256 * 1024;

struct SlistDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using HeaderSlist = std::unique_ptr<curl_slist, SlistDeleter>;

using Clock = std::chrono::steady_clock;

// State shared by the three callbacks and RunTransfer for one exchange; lastActivity, updated by
// all three callbacks, is what the stall check measures.
struct Collector {
    CURL* easy = nullptr;
    std::uint64_t maxBytes = 0;
    std::chrono::milliseconds stallTimeout{0};
    Clock::time_point lastActivity = Clock::now();
    curl_off_t lastDown = 0;
    curl_off_t lastUp = 0;
    std::string rawHeaders;
    bool headersComplete = false;
    int statusCode = 0;
    bool tooLarge = false;
    std::string body;
};

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* context) {
    auto& collector = *static_cast<Collector*>(context);
    const std::string_view line(data, size * count);
    collector.lastActivity = Clock::now();
    // Each answer of a redirect chain (and an interim 100 Continue) starts
    // with its status line; only the last one is kept.
    if (line.substr(0, 5) == "HTTP/") {
        collector.rawHeaders.clear();
        collector.headersComplete = false;
        const std::size_t space = line.find(' ');
        // The three characters after the first space are read as the code: "HTTP/1.1 404 Not
        // Found" gives 404, and atoi yields 0 for non-digits.
        collector.statusCode =
            space == std::string_view::npos ? 0 : std::atoi(std::string(line.substr(space + 1, 3)).c_str());
    }
    collector.rawHeaders += line;
    // The blank line ends a head. Until it arrives, headersComplete stays false, so Perform never
    // takes a cut-off head as the answer.
    if (line == "\r\n" || line == "\n") {
        collector.headersComplete = true;
    }
    // Returning any other count than the bytes given makes libcurl abort.
    return size * count;
}

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* context) {
    auto& collector = *static_cast<Collector*>(context);
    const std::size_t length = size * count;
    // The check comes before the append, so the body never grows past maxBytes. The tooLarge flag
    // lets Perform report TooLarge rather than a plain write failure.
    if (collector.body.size() + length > collector.maxBytes) {
        collector.tooLarge = true;
        return 0; // aborts the transfer
    }
    if (collector.body.empty()) {
        // A whole-market list is megabytes: taken in one piece, it is not
        // copied again and again while it grows.
        curl_off_t announced = -1;
        // The announced Content-Length is reserved only when it fits within the limit.
        if (curl_easy_getinfo(collector.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK &&
            announced > 0 && static_cast<std::uint64_t>(announced) <= collector.maxBytes) {
            collector.body.reserve(static_cast<std::size_t>(announced));
        }
    }
    collector.body.append(data, length);
    return length;
}

// Notes when bytes last moved either way, for the stall watch of RunTransfer.
int OnProgress(void* context, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded) {
    auto& collector = *static_cast<Collector*>(context);
    if (downloaded != collector.lastDown || uploaded != collector.lastUp) {
        collector.lastDown = downloaded;
        collector.lastUp = uploaded;
        collector.lastActivity = Clock::now();
    }
    return 0;
}

// libcurl reads "Name:" with nothing after it as "drop this header"; an
// empty value goes out as "Name;".
std::string CurlHeaderLine(std::string_view line) {
    // "X-Empty:" and "X-Empty:   " both go out as "X-Empty;", while "X-A: 1" passes unchanged.
    const std::size_t colon = line.find(':');
    if (Trim(line.substr(colon + 1)).empty()) {
        return std::string(line.substr(0, colon)) + ";";
    }
    return std::string(line);
}

// ok is only ever set to false, so the caller must start it as true. A failed append leaves the
// list as it was.
HeaderSlist BuildHeaderList(const WireRequest& request, bool& ok) {
    curl_slist* list = nullptr;
    const auto append = [&list, &ok](const std::string& line) {
        curl_slist* extended = curl_slist_append(list, line.c_str());
        if (extended == nullptr) {
            ok = false;
        } else {
            list = extended;
        }
    };
    for (const std::string& line : request.headers) {
        append(CurlHeaderLine(line));
    }
    // What libcurl would add by itself; the request operations decide alone.
    for (const char* own : {"Accept", "Content-Type"}) {
        if (!HasHeaderNamed(request.headers, own)) {
            append(std::string(own) + ":");
        }
    }
    if (!HasHeaderNamed(request.headers, "Expect")) {
        // This keeps libcurl from adding "Expect: 100-continue" to requests with a body.
        append("Expect:");
    }
    return HeaderSlist(list);
}

bool Configure(TransferHandles& handles, const WireRequest& request, const std::string& url,
               curl_slist* headers, Collector& collector) {
    CURL* handle = handles.easy;
    bool ok = true;
    // ok keeps the first failure, while the remaining options are still applied.
    const auto set = [&ok](CURLcode code) { ok = ok && code == CURLE_OK; };
    set(curl_easy_setopt(handle, CURLOPT_URL, url.c_str()));
    set(curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https"));
    set(curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https"));
    set(curl_easy_setopt(handle, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1)));
    set(curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L));
    set(curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L));
    set(curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L));
    set(curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L));
    set(curl_easy_setopt(handle, CURLOPT_MAXREDIRS, kMaxRedirects));
    // Once on, the cookie engine stays on for the handles' life; switching it
    // on a second time would leak.
    if (request.cookieEngine && !handles.cookieEngineOn) {
        set(curl_easy_setopt(handle, CURLOPT_COOKIEFILE, ""));
        handles.cookieEngineOn = true;
    }

    // An empty proxy also keeps libcurl from taking one from the environment.
    // Every option is set on every exchange, so nothing of an earlier
    // exchange on reused handles lingers.
    const auto textOrNull = [](const std::string& text) { return text.empty() ? nullptr : text.c_str(); };
    // Proxy credentials are given only when both a proxy and a user are set; otherwise they are
    // cleared to null.
    const bool proxyCredentials = !request.proxy.empty() && !request.proxyUser.empty();
    set(curl_easy_setopt(handle, CURLOPT_PROXY, request.proxy.c_str()));
    set(curl_easy_setopt(handle, CURLOPT_PROXYUSERNAME,
                         proxyCredentials ? request.proxyUser.c_str() : nullptr));
    set(curl_easy_setopt(handle, CURLOPT_PROXYPASSWORD,
                         proxyCredentials ? request.proxyPassword.c_str() : nullptr));
    set(curl_easy_setopt(handle, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC)));
    set(curl_easy_setopt(handle, CURLOPT_USERNAME, textOrNull(request.serverUser)));
    set(curl_easy_setopt(handle, CURLOPT_PASSWORD,
                         request.serverUser.empty() ? nullptr : request.serverPassword.c_str()));
    set(curl_easy_setopt(handle, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC)));

    set(curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.stallTimeout.count())));
    set(curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L));
    set(curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &OnProgress));
    set(curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &collector));
    set(curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE,
                         static_cast<curl_off_t>(request.maxResponseBytes)));

    set(curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, nullptr));
    set(curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L));
    set(curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(-1)));
    // The verb is first reset to a body-less GET. HEAD then sets NOBODY, a body sets POSTFIELDS
    // (which libcurl sends as POST), and any other verb is named through CUSTOMREQUEST. So PUT
    // with a body sends the body under "PUT", and GET with a body does the same under "GET".
    const bool plainGet = request.verb == "GET" && !request.sendBody;
    if (request.verb == "HEAD") {
        set(curl_easy_setopt(handle, CURLOPT_NOBODY, 1L));
    } else if (request.sendBody) {
        set(curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(request.body.size())));
        set(curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body.data()));
    }
    if (request.verb != "HEAD" && request.verb != "POST" && !plainGet) {
        set(curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, request.verb.c_str()));
    }

    set(curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers));
    set(curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &OnHeader));
    set(curl_easy_setopt(handle, CURLOPT_HEADERDATA, &collector));
    // A whole-market list is megabytes: read in large pieces, it takes a
    // few dozen rounds of the transfer loop instead of a thousand.
    set(curl_easy_setopt(handle, CURLOPT_BUFFERSIZE, kReceiveBufferBytes));
    set(curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &OnBody));
    set(curl_easy_setopt(handle, CURLOPT_WRITEDATA, &collector));
    return ok;
}

// Runs the exchange to its end, or until no byte has moved for the stall
// timeout, whatever the stage: connecting, sending, waiting or reading; or
// until the job of this thread stops its requests.
CURLcode RunTransfer(TransferHandles& handles, Collector& collector) {
    // The easy handle is added for this exchange only and removed at the end, so the multi handle
    // can be reused.
    if (curl_multi_add_handle(handles.multi, handles.easy) != CURLM_OK) {
        return CURLE_FAILED_INIT;
    }
    // Restarting the clock here makes the stall timeout count from the start of the transfer, not
    // from the Collector's construction.
    collector.lastActivity = Clock::now();
    CURLcode result = CURLE_OK;
    while (true) {
        int running = 0;
        if (curl_multi_perform(handles.multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        int queued = 0;
        // Either no running transfers or a DONE message ends the loop; the message supplies the
        // result code.
        bool done = running == 0;
        while (const CURLMsg* message = curl_multi_info_read(handles.multi, &queued)) {
            if (message->msg == CURLMSG_DONE) {
                result = message->data.result;
                done = true;
            }
        }
        if (done) {
            break;
        }
        // With the default 30000 ms, the transfer ends once 30 seconds pass without a header line,
        // body bytes or a change in the progress counters.
        if (Clock::now() - collector.lastActivity > collector.stallTimeout) {
            result = CURLE_OPERATION_TIMEDOUT;
            break;
        }
        if (RequestsCancelledOnThisThread()) {
            result = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        // Waits up to 50 ms for socket activity, so the stall and cancel checks run at least that
        // often.
        curl_multi_poll(handles.multi, nullptr, 0, kPollIntervalMs, nullptr);
    }
    // Reached on every exit path after a successful add.
    curl_multi_remove_handle(handles.multi, handles.easy);
    return result;
}

bool IsFollowedRedirect(const WireRequest& request, const Collector& collector) {
    // Each followed answer replaces rawHeaders. A kept 3xx head with a Location therefore marks a
    // redirect that was not taken to its end, and Perform does not report it as the answer.
    return request.followRedirects && collector.statusCode >= 300 && collector.statusCode < 400 &&
           ContainsIgnoringCase(collector.rawHeaders, "\nLocation:");
}

} // namespace

bool TransportReady() {
    // A function-local static, so curl_global_init runs only once, even when several threads call
    // this at the same time.
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ready;
}

bool IsSendableHeaderLine(std::string_view line) {
    const std::size_t colon = line.find(':');
    // Rejecting CR and LF keeps a single line from turning into several header lines on the wire.
    return colon != std::string_view::npos && !Trim(line.substr(0, colon)).empty() &&
           line.find_first_of("\r\n") == std::string_view::npos;
}

std::string WireUrl(std::string_view url) {
    const std::size_t schemeEnd = url.find("://");
    const std::size_t hostStart = schemeEnd == std::string_view::npos ? 0 : schemeEnd + 3;
    std::size_t pathStart = url.find_first_of("/?#", hostStart);
    if (pathStart == std::string_view::npos) {
        pathStart = url.size();
    }
    std::string wire(url.substr(0, pathStart));
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const char c : url.substr(pathStart)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F) {
            wire += '%';
            wire += kHex[byte >> 4];
            wire += kHex[byte & 0x0F];
        } else {
            wire += c;
        }
    }
    return wire;
}

std::string HeaderText(std::string_view raw) {
    return IsValidUtf8(raw) ? std::string(raw) : GbkToUtf8(raw);
}

TransferHandlesPtr CreateTransferHandles() {
    if (!TransportReady()) {
        return nullptr;
    }
    auto handles = std::make_unique<TransferHandles>();
    // If either init fails, returning null destroys the handles, and the destructor releases
    // whichever one was created.
    handles->easy = curl_easy_init();
    handles->multi = curl_multi_init();
    if (handles->easy == nullptr || handles->multi == nullptr) {
        return nullptr;
    }
    return handles;
}

WireResponse Perform(const WireRequest& request, TransferHandles* reused) {
    WireResponse response;
    TransferHandlesPtr owned;
    // Without reused handles, fresh ones live only for this call, so no cookies or connections
    // carry over.
    if (reused == nullptr) {
        owned = CreateTransferHandles();
        reused = owned.get();
    }
    // The outcome stays SetupFailed when no handles exist; for a cancelled job nothing is
    // attempted.
    if (reused == nullptr || RequestsCancelledOnThisThread()) {
        return response;
    }
    CURL* handle = reused->easy;

    bool headersOk = true;
    const HeaderSlist headers = BuildHeaderList(request, headersOk);
    Collector collector;
    collector.easy = handle;
    collector.maxBytes = request.maxResponseBytes;
    collector.stallTimeout = request.stallTimeout;
    const std::string url = WireUrl(request.url);
    // The URL, header list and Collector must outlive RunTransfer, since the handle points into
    // them.
    if (!headersOk || !Configure(*reused, request, url, headers.get(), collector)) {
        return response;
    }

    const CURLcode result = RunTransfer(*reused, collector);
    // Nothing may point into this call's buffers once it returns.
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, nullptr);

    // Both conditions are required, so an abort for any other reason is classified below like
    // every other failure.
    if (result == CURLE_ABORTED_BY_CALLBACK && RequestsCancelledOnThisThread()) {
        // Given up for a job that stopped: nothing of it counts as an answer.
        response.outcome = TransferOutcome::NotSent;
        return response;
    }
    // Status and headers are reported only for a complete head that is the final answer.
    const bool answerHead = collector.headersComplete && !IsFollowedRedirect(request, collector);
    response.statusCode = answerHead ? collector.statusCode : 0;
    response.rawHeaders = answerHead ? std::move(collector.rawHeaders) : std::string();
    // A too-large answer keeps its head but drops its body.
    if (collector.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
        response.outcome = TransferOutcome::TooLarge;
        return response;
    }
    response.body = std::move(collector.body);
    if (result == CURLE_OK) {
        response.outcome = TransferOutcome::Complete;
    } else if (answerHead) {
        response.outcome = TransferOutcome::BodyFailed;
    } else {
        long requestBytes = 0;
        // Bytes already written tell NoResponse apart from NotSent, and no partial body is kept
        // without an answer head.
        curl_easy_getinfo(handle, CURLINFO_REQUEST_SIZE, &requestBytes);
        response.outcome = requestBytes > 0 ? TransferOutcome::NoResponse : TransferOutcome::NotSent;
        response.body.clear();
    }
    return response;
}

} // namespace fs::http
