#pragma once

#include "cloud/CloudResult.h"
#include "cloud/CloudSettings.h"

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace fs {

// What the program runs on the shared cloud database: one MariaDB/MySQL
// connection (utf8mb4) with short time-outs. Every operation fails quietly
// while there is no connection: Execute and InsertRecord answer false, Query
// an invalid result. A connection the server dropped is opened again on the
// next call. Safe to use from several threads; calls are served one at a
// time. Blocking: never call it on the UI thread.
class CloudClient {
public:
    static constexpr unsigned kConnectTimeoutS = 5;
    static constexpr unsigned kReadWriteTimeoutS = 10;

    struct QueryAnswer {
        bool executed = false;
        CloudResult result; // rows of the statement's first result set
    };

    CloudClient();
    ~CloudClient();
    CloudClient(const CloudClient&) = delete;
    CloudClient& operator=(const CloudClient&) = delete;

    // Connects (closing any connection first). False, with LastError(), when
    // the settings name no server or the server cannot be reached in time.
    bool Open(const CloudSettings& settings);
    void Close();

    // The connection handle as the features test it: 1 while connected (or
    // reconnecting after a drop), 0 when there is none.
    int Handle() const;
    bool IsOpen() const { return Handle() > 0; }

    // Runs one statement (a SELECT or a CALL) and drops whatever it returns.
    bool Execute(std::string_view statement);
    // Runs one statement and keeps the rows of its first result set.
    QueryAnswer Query(std::string_view statement);
    // "insert into `table` set " + assignments.
    bool InsertRecord(std::string_view table, std::string_view assignments);

    // The text of the last failure ("" after a success).
    std::string LastError() const;

    // `text` escaped for use between single quotes, on the connection's
    // character set (the standard escaping when there is no connection).
    std::string Escape(std::string_view text) const;

    // The local address of the connection, "" without one (or over a Unix
    // socket).
    std::string ClientAddress() const;

private:
    struct Connection;

    bool EnsureConnected(); // with mutex_ held
    bool ConnectLocked();   // with mutex_ held
    void CloseLocked();     // with mutex_ held
    bool RunLocked(std::string_view statement, CloudResult* keep);

    mutable std::mutex mutex_;
    std::unique_ptr<Connection> connection_;
    CloudSettings settings_;
    bool wanted_ = false; // Open succeeded once and Close has not been called
    bool lost_ = false;   // the server dropped the connection; reconnect first
    std::string lastError_;
    std::string clientAddress_;
};

} // namespace fs
