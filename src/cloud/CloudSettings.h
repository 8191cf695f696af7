#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace fs {

// Where the shared cloud database is: section "云数据库" of the settings file.
// The password is never kept there (desktop keyring, or
// FUNDSCORER_DB_PASSWORD for scripts).
inline constexpr std::string_view kCloudSection = "云数据库";
namespace cloudkey {
inline constexpr std::string_view kHost = "主机";
inline constexpr std::string_view kPort = "端口";
inline constexpr std::string_view kDatabase = "数据库";
inline constexpr std::string_view kUser = "用户";
// A CA certificate file: when set, the connection is encrypted and the
// server's certificate and name are checked against it.
inline constexpr std::string_view kCaFile = "CA证书";
// The access code of the rank upload; the program's old built-in code is the
// default.
inline constexpr std::string_view kUploadCode = "上传访问码";
} // namespace cloudkey

inline constexpr int kDefaultCloudPort = 3306;
inline constexpr std::string_view kDefaultUploadCode = "917";
inline constexpr const char* kCloudPasswordVariable = "FUNDSCORER_DB_PASSWORD";

// How long the client waits on the server, and how long it leaves a server
// that stopped answering alone before it tries again (doubling from
// firstRetry up to lastRetry).
struct CloudTimeouts {
    unsigned connectS = 5;
    unsigned readWriteS = 10;
    // The status check runs on a connection of its own with these shorter
    // waits, so it notices a silent server within seconds.
    unsigned checkS = 3;
    std::chrono::milliseconds checkPeriod{3000};
    std::chrono::milliseconds firstRetry{5000};
    std::chrono::milliseconds lastRetry{300000};
};

struct CloudSettings {
    std::string host;
    int port = kDefaultCloudPort;
    std::string database;
    std::string user;
    std::string password;
    std::string caFile;
    CloudTimeouts timeouts;

    // Without a host or a user there is nothing to connect to.
    bool IsConfigured() const { return !host.empty() && !user.empty(); }
};

// The section of the settings file at `settingsPath` (password left empty).
// A port that is not a number from 1 to 65535 reads as the default.
CloudSettings LoadCloudSettings(const std::string& settingsPath);
// Writes host, port, database and user (never the password); false when the
// file could not be written.
bool SaveCloudSettings(const std::string& settingsPath, const CloudSettings& settings);

// The upload access code of the settings file, "917" when not set.
std::string CloudUploadCode(const std::string& settingsPath);

// $FUNDSCORER_DB_PASSWORD, empty when unset.
std::string CloudPasswordFromEnvironment();

} // namespace fs
