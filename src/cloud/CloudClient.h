#pragma once

#include "cloud/CloudLinkStatus.h"
#include "cloud/CloudResult.h"
#include "cloud/CloudSettings.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace fs {

// What the program runs on the shared cloud database: one MariaDB/MySQL
// connection (utf8mb4) with short time-outs. Every operation fails quietly
// while there is no connection: Execute and InsertRecord answer false, Query
// an invalid result. Safe to use from several threads; calls are served one
// at a time. Blocking: never call it on the UI thread.
//
// A server that stops answering must not make every later call wait for a
// time-out of its own: after a failed connect or a lost connection the client
// leaves the server alone for a while (5 s, doubling up to 5 minutes) and
// every call fails at once meanwhile. A success, Open, or a status check that
// reaches the server ends the wait.
class CloudClient {
public:
    struct QueryAnswer {
        bool executed = false;
        CloudResult result; // rows of the statement's first result set
    };

    CloudClient();
    ~CloudClient();
    CloudClient(const CloudClient&) = delete;
    CloudClient& operator=(const CloudClient&) = delete;

    // Connects (closing any connection first). False, with LastError(), when
    // the settings name no server or the server cannot be reached in time;
    // calls then try again after the wait.
    bool Open(const CloudSettings& settings);
    void Close();

    // The connection handle as the features test it: 1 once Open was asked
    // for a configured server (connected or waiting to try again), 0 when
    // there is none.
    int Handle() const;
    bool IsOpen() const { return Handle() > 0; }

    // False while the server is known to be away (calls would fail at once).
    // Never waits on a call in progress.
    bool IsAnswering() const;
    CloudLinkStatus Status() const;

    // Runs one statement (a SELECT or a CALL) and drops whatever it returns.
    bool Execute(std::string_view statement);
    // Runs one statement and keeps the rows of its first result set.
    QueryAnswer Query(std::string_view statement);
    // "insert into `table` set " + assignments.
    bool InsertRecord(std::string_view table, std::string_view assignments);

    // A transaction. A statement is sent again on a fresh connection only
    // outside one: the server rolls an open transaction back when the
    // connection drops, so the rest would run on its own. Once the connection
    // is lost inside a transaction every call fails until Rollback.
    bool BeginTransaction();
    bool Commit();
    void Rollback();

    // The text of the last failure ("" after a success), in Chinese with the
    // server's own words after it.
    std::string LastError() const;

    // `text` escaped for use between single quotes, on the connection's
    // character set (the standard escaping when there is no connection).
    std::string Escape(std::string_view text) const;

    // The local address of the connection, "" without one (or over a Unix
    // socket).
    std::string ClientAddress() const;

    // The status check: pings the server on a second connection with the
    // short waits of CloudTimeouts::checkS, and updates Status(). The
    // server's return ends the wait at once. Called by CloudWatch.
    void CheckServer();
    // Makes a check in progress give up within a tenth of a second, and later
    // ones do nothing, until StopChecking(false).
    void StopChecking(bool stop = true);

    // For closing, from any thread, while another may be inside a call: the
    // call in progress (a connect, a statement, a check) gives up within a
    // tenth of a second, and every later call (Open too) fails at once. A
    // call given up is no failure of the server: no wait before a retry, no
    // second try, LastError() says it was given up. Never waits; for good.
    void Abandon();

private:
    struct Connection;
    using Clock = std::chrono::steady_clock;

    bool EnsureConnected(); // with mutex_ held
    bool ConnectLocked();   // with mutex_ held
    void CloseLocked();     // with mutex_ held
    bool RunLocked(std::string_view statement, CloudResult* keep);
    // With mutex_ held; `timedOut`: the call waited its whole time-out.
    void NoteFailure(unsigned code, const std::string& text, bool timedOut);

    // The link state, under stateMutex_ (never held across a call).
    void MarkAnswering();
    void MarkAway(CloudLinkState state, const std::string& reason);
    bool WaitingToRetry(int* secondsLeft, std::string* reason) const;

    mutable std::mutex mutex_;
    std::unique_ptr<Connection> connection_;
    CloudSettings settings_;
    bool wanted_ = false; // Open was asked for a configured server, Close not yet
    bool lost_ = false;   // the server dropped the connection; reconnect first
    bool inTransaction_ = false;
    bool transactionBroken_ = false;
    std::string lastError_;
    std::string clientAddress_;
    std::atomic<int> handle_{0};

    mutable std::mutex stateMutex_;
    CloudLinkState state_ = CloudLinkState::Closed;
    std::string reason_;
    Clock::time_point retryAt_{};
    std::chrono::milliseconds retryDelay_{0};
    std::chrono::milliseconds firstRetry_{5000};
    std::chrono::milliseconds lastRetry_{300000};

    std::mutex checkMutex_; // one check at a time; guards checkConnection_
    std::unique_ptr<Connection> checkConnection_;
    std::uint64_t checkGeneration_ = 0;    // the settings checkConnection_ was opened with
    CloudSettings checkSettings_;          // under stateMutex_
    std::uint64_t settingsGeneration_ = 0; // under stateMutex_; counts Open and Close
    std::atomic<bool> stopChecking_{false};
    std::atomic<bool> abandoned_{false}; // see Abandon; read by the calls' socket waits
};

} // namespace fs
