#pragma once

#include <QTemporaryDir>

#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace fs::test {

// A private MariaDB server for one test process: its own data folder and
// socket in a temporary folder, listening on a free port of 127.0.0.1, run as
// the current user. It is stopped (and its folder removed) when the object
// goes, and it dies with the test process if that crashes. The shared schema
// is loaded into the database "fundscorer" and the client account
// 'fundscorer_client' gets the password clientPassword().
class TestMariaDb {
public:
    // nullptr, with the reason in `error`, when no server could be started.
    static std::unique_ptr<TestMariaDb> Start(std::string* error);
    ~TestMariaDb();
    TestMariaDb(const TestMariaDb&) = delete;
    TestMariaDb& operator=(const TestMariaDb&) = delete;

    int port() const { return port_; }
    static std::string database() { return "fundscorer"; }
    static std::string clientUser() { return "fundscorer_client"; }
    static std::string clientPassword() { return "client-secret"; }

    // Freezes the server (SIGSTOP) as a server that stops answering: its
    // connections stay open and nothing answers. Resume lets it go on.
    void Pause() const;
    void Resume() const;

    // Runs SQL as the server's root user in "fundscorer" (through the mariadb
    // command-line client, so DELIMITER works). The tab-separated rows go to
    // `output`; false, with the client's message there, on failure.
    bool Sql(const std::string& sql, std::string* output = nullptr) const;
    // As Sql, logged in as `user` over TCP.
    bool SqlAs(const std::string& user, const std::string& password, const std::string& sql,
               std::string* output = nullptr) const;

    // The result's only cell, trimmed ("" on failure).
    std::string Scalar(const std::string& sql) const;

    // Empties fund_info_zonghe1 and fills it with `count` funds whose codes
    // are 100000 + i (i from 0); see the .cpp for the values.
    bool SeedStrategyTable(int count) const;

    // The seeded values, for tests that work out what a statement must give.
    static std::string SeedCode(int i);
    static std::string SeedType(int i);
    static std::string SeedName(int i);
    static double SeedValue(int i, const std::string& column);
    // The sixteen numeric columns of the strategy table.
    static const std::vector<std::string>& SeedColumns();

private:
    TestMariaDb() = default;
    bool Launch(std::string* error);
    bool SqlIn(const std::string& database, const std::string& sql, std::string* output = nullptr) const;
    void Stop();

    QTemporaryDir dir_;
    std::string socket_;
    int port_ = 0;
    pid_t pid_ = -1;
};

} // namespace fs::test
