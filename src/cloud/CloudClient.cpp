#include "cloud/CloudClient.h"

#include "cloud/CloudErrorText.h"
#include "fund/MarketFundRecord.h"

#include <errmsg.h>
#include <mysql.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <mutex>

namespace fs {

namespace {

constexpr std::string_view kNoConnectionText = "没有云数据库连接（请在设置页填写云数据库）";
constexpr std::string_view kAbandonedText = "云数据库的调用已放弃（程序正在关闭）";
constexpr std::string_view kBrokenTransactionText =
    "连接在事务进行中断开，服务器已撤销这次的全部修改，没有重新发送";

void InitialiseLibrary() {
    // mysql_init would do this lazily, but not safely from two threads at once.
    static std::once_flag once;
    std::call_once(once, [] {
        mysql_library_init(0, nullptr, nullptr);
        std::atomic_thread_fence(std::memory_order_seq_cst);
        std::atexit([] { mysql_library_end(); });
    });
}

// Every wait of the client library on a socket runs through WaitForSocket, so
// a call can be given up from another thread without touching its socket:
// the flag of the call running on this thread (the status check's stop, or
// the client's abandon), read between slices of a tenth of a second. Nothing
// but this thread ever uses the connection's socket, so there is no socket to
// close under a call, and no number that could meanwhile belong to another
// file; the other thread only stores to the atomic flag.
thread_local const std::atomic<bool>* tGiveUp = nullptr;

// Opens the flag of the calls made on this thread while it lives; scopes nest.
class GiveUpScope {
public:
    explicit GiveUpScope(const std::atomic<bool>& flag) : outer_(tGiveUp) { tGiveUp = &flag; }
    ~GiveUpScope() { tGiveUp = outer_; }
    GiveUpScope(const GiveUpScope&) = delete;
    GiveUpScope& operator=(const GiveUpScope&) = delete;

private:
    const std::atomic<bool>* outer_;
};

int WaitForSocket(my_socket socket, my_bool isRead, int timeoutMs) {
    pollfd wanted{};
    wanted.fd = socket;
    wanted.events = isRead ? POLLIN : POLLOUT;
    constexpr int kSliceMs = 100;
    int left = timeoutMs < 0 ? kSliceMs : timeoutMs;
    while (true) {
        if (tGiveUp != nullptr && tGiveUp->load()) {
            return 0; // reads as a time-out
        }
        const int slice = std::min(left, kSliceMs);
        const int ready = poll(&wanted, 1, slice);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready != 0) {
            return ready;
        }
        if (timeoutMs >= 0) {
            left -= slice;
            if (left <= 0) {
                return 0;
            }
        }
    }
}

// The client library's own waits end a little early rather than late, and
// its words for a read that timed out do not say so.
bool WaitedItsTimeOut(std::chrono::steady_clock::time_point started, unsigned timeoutS) {
    return (std::chrono::steady_clock::now() - started) * 10 >= std::chrono::seconds(timeoutS) * 9;
}

std::string LocalAddressOf(MYSQL* mysql) {
    const my_socket socket = mysql_get_socket(mysql);
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    if (getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return {};
    }
    std::array<char, INET6_ADDRSTRLEN> text{};
    if (address.ss_family == AF_INET) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(&address);
        if (inet_ntop(AF_INET, &in->sin_addr, text.data(), text.size()) != nullptr) {
            return text.data();
        }
    } else if (address.ss_family == AF_INET6) {
        const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&address);
        if (inet_ntop(AF_INET6, &in6->sin6_addr, text.data(), text.size()) != nullptr) {
            return text.data();
        }
    }
    return {};
}

} // namespace

struct CloudClient::Connection {
    MYSQL* mysql = nullptr;
    ~Connection() {
        if (mysql != nullptr) {
            mysql_close(mysql);
        }
    }

    // Opens a connection; nullptr with the error's number and text.
    static std::unique_ptr<Connection> Open(const CloudSettings& settings, unsigned connectS, unsigned readS,
                                            unsigned* code, std::string* error) {
        auto connection = std::make_unique<Connection>();
        connection->mysql = mysql_init(nullptr);
        if (connection->mysql == nullptr) {
            *code = CR_OUT_OF_MEMORY;
            *error = "out of memory";
            return nullptr;
        }
        MYSQL* mysql = connection->mysql;
        mysql_options(mysql, MYSQL_OPT_CONNECT_TIMEOUT, &connectS);
        mysql_options(mysql, MYSQL_OPT_READ_TIMEOUT, &readS);
        mysql_options(mysql, MYSQL_OPT_WRITE_TIMEOUT, &readS);
        mysql_options(mysql, MYSQL_SET_CHARSET_NAME, "utf8mb4");
        mysql_optionsv(mysql, MARIADB_OPT_IO_WAIT, &WaitForSocket);
        // A server must never be able to ask for the user's files.
        const unsigned localInfile = 0;
        mysql_options(mysql, MYSQL_OPT_LOCAL_INFILE, &localInfile);
        if (!settings.caFile.empty()) {
            const my_bool verify = 1;
            mysql_options(mysql, MYSQL_OPT_SSL_CA, settings.caFile.c_str());
            mysql_options(mysql, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &verify);
            const my_bool enforce = 1;
            mysql_options(mysql, MYSQL_OPT_SSL_ENFORCE, &enforce);
        }
        // "localhost" would mean the Unix socket to the client library; the
        // settings name a network host, so it is taken as 127.0.0.1.
        const std::string host = settings.host == "localhost" ? std::string("127.0.0.1") : settings.host;
        const char* database = settings.database.empty() ? nullptr : settings.database.c_str();
        const std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
        if (mysql_real_connect(mysql, host.c_str(), settings.user.c_str(), settings.password.c_str(),
                               database, static_cast<unsigned>(settings.port), nullptr,
                               CLIENT_MULTI_RESULTS) == nullptr) {
            *code = mysql_errno(mysql);
            *error = CloudErrorText(*code, mysql_error(mysql), WaitedItsTimeOut(started, connectS));
            return nullptr;
        }
        return connection;
    }
};

CloudClient::CloudClient() {
    InitialiseLibrary();
}

CloudClient::~CloudClient() {
    Close();
}

bool CloudClient::Open(const CloudSettings& settings) {
    std::lock_guard lock(mutex_);
    if (abandoned_) {
        lastError_ = std::string(kAbandonedText);
        return false;
    }
    CloseLocked();
    settings_ = settings;
    wanted_ = settings.IsConfigured();
    handle_ = wanted_ ? 1 : 0;
    {
        std::lock_guard state(stateMutex_);
        checkSettings_ = settings;
        ++settingsGeneration_;
        firstRetry_ = settings.timeouts.firstRetry;
        lastRetry_ = std::max(settings.timeouts.lastRetry, firstRetry_);
        retryDelay_ = std::chrono::milliseconds(0);
        state_ = CloudLinkState::Closed;
        reason_.clear();
    }
    if (!wanted_) {
        lastError_ = std::string(kNoConnectionText);
        return false;
    }
    return ConnectLocked();
}

bool CloudClient::ConnectLocked() {
    connection_.reset();
    clientAddress_.clear();
    unsigned code = 0;
    std::string error;
    std::unique_ptr<Connection> connection;
    {
        const GiveUpScope scope(abandoned_);
        connection = Connection::Open(settings_, settings_.timeouts.connectS, settings_.timeouts.readWriteS,
                                      &code, &error);
    }
    if (abandoned_) {
        // Given up, not failed: the server is not to blame.
        lastError_ = std::string(kAbandonedText);
        return false;
    }
    if (!connection) {
        lastError_ = error;
        bool wasUp = false;
        {
            std::lock_guard state(stateMutex_);
            wasUp = state_ == CloudLinkState::Connected || state_ == CloudLinkState::Interrupted;
        }
        MarkAway(wasUp ? CloudLinkState::Interrupted : CloudLinkState::Failed, error);
        return false;
    }
    clientAddress_ = LocalAddressOf(connection->mysql);
    connection_ = std::move(connection);
    lost_ = false;
    lastError_.clear();
    MarkAnswering();
    return true;
}

void CloudClient::Close() {
    std::lock_guard lock(mutex_);
    CloseLocked();
    wanted_ = false;
    handle_ = 0;
    std::lock_guard state(stateMutex_);
    state_ = CloudLinkState::Closed;
    checkSettings_ = CloudSettings{};
    ++settingsGeneration_;
}

void CloudClient::CloseLocked() {
    {
        const GiveUpScope scope(abandoned_);
        connection_.reset();
    }
    clientAddress_.clear();
    lost_ = false;
    inTransaction_ = false;
    transactionBroken_ = false;
}

int CloudClient::Handle() const {
    return handle_.load();
}

void CloudClient::MarkAnswering() {
    std::lock_guard state(stateMutex_);
    state_ = CloudLinkState::Connected;
    reason_.clear();
    retryDelay_ = std::chrono::milliseconds(0);
}

void CloudClient::MarkAway(CloudLinkState away, const std::string& reason) {
    std::lock_guard state(stateMutex_);
    if (checkSettings_.host.empty()) {
        return; // closed meanwhile
    }
    const bool alreadyAway = state_ == CloudLinkState::Interrupted || state_ == CloudLinkState::Failed;
    if (alreadyAway && Clock::now() < retryAt_) {
        reason_ = reason; // the same outage, seen again: the wait stays
        return;
    }
    retryDelay_ = retryDelay_.count() == 0 ? firstRetry_ : std::min(retryDelay_ * 2, lastRetry_);
    retryAt_ = Clock::now() + retryDelay_;
    state_ = away;
    reason_ = reason;
}

bool CloudClient::WaitingToRetry(int* secondsLeft, std::string* reason) const {
    std::lock_guard state(stateMutex_);
    if (state_ != CloudLinkState::Interrupted && state_ != CloudLinkState::Failed) {
        return false;
    }
    const auto left = retryAt_ - Clock::now();
    if (left <= Clock::duration::zero()) {
        return false;
    }
    if (secondsLeft != nullptr) {
        *secondsLeft = static_cast<int>(std::chrono::ceil<std::chrono::seconds>(left).count());
    }
    if (reason != nullptr) {
        *reason = reason_;
    }
    return true;
}

bool CloudClient::IsAnswering() const {
    return Handle() > 0 && !abandoned_ && !WaitingToRetry(nullptr, nullptr);
}

CloudLinkStatus CloudClient::Status() const {
    CloudLinkStatus status;
    int left = 0;
    const bool waiting = WaitingToRetry(&left, nullptr);
    std::lock_guard state(stateMutex_);
    status.state = state_;
    status.reason = reason_;
    status.retryInSeconds = waiting ? left : 0;
    return status;
}

bool CloudClient::EnsureConnected() {
    if (abandoned_) {
        lastError_ = std::string(kAbandonedText);
        return false;
    }
    if (!wanted_) {
        if (lastError_.empty()) {
            lastError_ = std::string(kNoConnectionText);
        }
        return false;
    }
    if (transactionBroken_) {
        lastError_ = std::string(kBrokenTransactionText);
        return false;
    }
    int left = 0;
    std::string reason;
    if (WaitingToRetry(&left, &reason)) {
        lastError_ = "云数据库暂时连不上，" + std::to_string(left) + " 秒后再试（" + reason + "）";
        return false;
    }
    if (connection_ && !lost_) {
        return true;
    }
    if (inTransaction_) {
        // A fresh connection would run the rest of the transaction on its own.
        transactionBroken_ = true;
        lastError_ = std::string(kBrokenTransactionText);
        return false;
    }
    return ConnectLocked();
}

void CloudClient::NoteFailure(unsigned code, const std::string& text, bool timedOut) {
    lastError_ = CloudErrorText(code, text, timedOut);
    if (!IsCloudConnectionFailure(code)) {
        return;
    }
    lost_ = true;
    if (inTransaction_) {
        transactionBroken_ = true;
        lastError_ = std::string(kBrokenTransactionText) + "（" + lastError_ + "）";
    }
    // A server that closed the connection (restarted, or the idle time-out)
    // is there to reconnect to at the next call; one that let the call run
    // into its time-out is left alone for a while.
    if (timedOut) {
        MarkAway(CloudLinkState::Interrupted, CloudErrorText(code, text, true));
    }
}

bool CloudClient::RunLocked(std::string_view statement, CloudResult* keep) {
    if (!EnsureConnected()) {
        return false;
    }
    const GiveUpScope scope(abandoned_);
    for (int attempt = 0; attempt < 2; ++attempt) {
        MYSQL* mysql = connection_->mysql;
        const Clock::time_point sent = Clock::now();
        if (mysql_real_query(mysql, statement.data(), static_cast<unsigned long>(statement.size())) == 0) {
            bool first = true;
            int status = 0;
            do {
                MYSQL_RES* result = mysql_store_result(mysql);
                if (result != nullptr) {
                    if (first && keep != nullptr) {
                        const unsigned columns = mysql_num_fields(result);
                        std::vector<CloudResult::Row> rows;
                        rows.reserve(static_cast<std::size_t>(mysql_num_rows(result)));
                        while (MYSQL_ROW row = mysql_fetch_row(result)) {
                            const unsigned long* lengths = mysql_fetch_lengths(result);
                            CloudResult::Row cells(columns);
                            for (unsigned c = 0; c < columns; ++c) {
                                if (row[c] != nullptr) {
                                    cells[c] = std::string(row[c], lengths[c]);
                                }
                            }
                            rows.push_back(std::move(cells));
                        }
                        *keep = CloudResult(std::move(rows));
                    }
                    first = false;
                    mysql_free_result(result);
                } else if (mysql_field_count(mysql) != 0) {
                    break; // a result set that could not be read: the error below
                }
                status = mysql_next_result(mysql);
            } while (status == 0);
            if (status <= 0 && mysql_errno(mysql) == 0) {
                lastError_.clear();
                MarkAnswering();
                return true;
            }
        }
        if (abandoned_) {
            // Given up, not failed: no wait before a retry, no second try;
            // the connection is dropped with the client.
            lost_ = true;
            lastError_ = std::string(kAbandonedText);
            return false;
        }
        const unsigned code = mysql_errno(mysql);
        const std::string text = mysql_error(mysql);
        const bool neverArrived = code == CR_SERVER_GONE_ERROR;
        NoteFailure(code, text, WaitedItsTimeOut(sent, settings_.timeouts.readWriteS));
        if (!lost_) {
            return false; // the server refused the statement
        }
        // The server went away. When the statement never reached it, it is
        // safe to send again on a fresh connection, outside a transaction;
        // when the answer was lost it may have run, so only the next call
        // reconnects.
        if (!neverArrived || attempt > 0 || inTransaction_) {
            return false;
        }
        {
            // The failure just noted must not keep the second try waiting.
            std::lock_guard state(stateMutex_);
            retryAt_ = Clock::now();
        }
        if (!ConnectLocked()) {
            return false;
        }
    }
    return false;
}

bool CloudClient::Execute(std::string_view statement) {
    std::lock_guard lock(mutex_);
    return RunLocked(statement, nullptr);
}

CloudClient::QueryAnswer CloudClient::Query(std::string_view statement) {
    std::lock_guard lock(mutex_);
    QueryAnswer answer;
    answer.executed = RunLocked(statement, &answer.result);
    if (!answer.executed) {
        answer.result = CloudResult();
    }
    return answer;
}

bool CloudClient::InsertRecord(std::string_view table, std::string_view assignments) {
    std::string statement = "insert into `";
    statement += table;
    statement += "` set ";
    statement += assignments;
    return Execute(statement);
}

bool CloudClient::BeginTransaction() {
    std::lock_guard lock(mutex_);
    if (inTransaction_) {
        lastError_ = "transaction already open";
        return false;
    }
    if (!RunLocked("START TRANSACTION", nullptr)) {
        return false;
    }
    inTransaction_ = true;
    transactionBroken_ = false;
    return true;
}

bool CloudClient::Commit() {
    std::lock_guard lock(mutex_);
    const bool committed = inTransaction_ && RunLocked("COMMIT", nullptr);
    if (committed) {
        inTransaction_ = false;
    }
    return committed;
}

void CloudClient::Rollback() {
    std::lock_guard lock(mutex_);
    if (inTransaction_ && !transactionBroken_ && connection_ && !lost_) {
        RunLocked("ROLLBACK", nullptr);
    }
    inTransaction_ = false;
    transactionBroken_ = false;
}

std::string CloudClient::LastError() const {
    std::lock_guard lock(mutex_);
    return lastError_;
}

std::string CloudClient::Escape(std::string_view text) const {
    std::lock_guard lock(mutex_);
    if (!connection_ || lost_) {
        return EscapeSqlText(text);
    }
    std::string escaped(text.size() * 2 + 1, '\0');
    const unsigned long length = mysql_real_escape_string(connection_->mysql, escaped.data(), text.data(),
                                                          static_cast<unsigned long>(text.size()));
    if (length == static_cast<unsigned long>(-1)) {
        return EscapeSqlText(text);
    }
    escaped.resize(length);
    return escaped;
}

std::string CloudClient::ClientAddress() const {
    std::lock_guard lock(mutex_);
    return clientAddress_;
}

void CloudClient::CheckServer() {
    std::lock_guard check(checkMutex_);
    CloudSettings settings;
    std::uint64_t generation = 0;
    bool neverConnected = false;
    {
        std::lock_guard state(stateMutex_);
        settings = checkSettings_;
        generation = settingsGeneration_;
        neverConnected = state_ == CloudLinkState::Failed;
    }
    const bool stopped = stopChecking_ || abandoned_;
    if (!settings.IsConfigured() || stopped || generation != checkGeneration_) {
        checkConnection_.reset();
        checkGeneration_ = generation;
        if (!settings.IsConfigured() || stopped) {
            return;
        }
    }
    // A server never reached (a wrong password, say) is asked no more often
    // than the calls would ask it; one that went away is watched for its
    // return.
    if (neverConnected && WaitingToRetry(nullptr, nullptr)) {
        return;
    }
    unsigned code = 0;
    std::string error;
    {
        const GiveUpScope scope(stopChecking_);
        if (!checkConnection_) {
            checkConnection_ =
                Connection::Open(settings, settings.timeouts.checkS, settings.timeouts.checkS, &code, &error);
        } else if (const auto sent = std::chrono::steady_clock::now();
                   mysql_ping(checkConnection_->mysql) != 0) {
            code = mysql_errno(checkConnection_->mysql);
            error = CloudErrorText(code, mysql_error(checkConnection_->mysql),
                                   WaitedItsTimeOut(sent, settings.timeouts.checkS));
            checkConnection_.reset();
        }
    }
    if (stopChecking_ || abandoned_) {
        return;
    }
    if (checkConnection_) {
        MarkAnswering();
        return;
    }
    // While the server is known to be away, a failed check counts as the
    // retry only once the wait is over (MarkAway then doubles it).
    bool wasUp = false;
    {
        std::lock_guard state(stateMutex_);
        wasUp = state_ == CloudLinkState::Connected || state_ == CloudLinkState::Interrupted;
    }
    MarkAway(wasUp ? CloudLinkState::Interrupted : CloudLinkState::Failed, error);
}

void CloudClient::StopChecking(bool stop) {
    // An abandoned client checks no more, whoever asks.
    stopChecking_ = stop || abandoned_.load();
}

void CloudClient::Abandon() {
    // Only atomics are touched here: the thread inside a call reads them in
    // WaitForSocket and gives up on its own socket (see there), then finds
    // abandoned_ set and leaves everything else as it is.
    abandoned_ = true;
    stopChecking_ = true;
}

} // namespace fs
