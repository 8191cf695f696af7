#pragma once

#include "cloud/CloudClient.h"
#include "support/TestMariaDb.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

namespace fs::test {

// One private MariaDB server for the test suite, with a client connected as
// the program's own least-rights account.
class CloudServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        server_ = TestMariaDb::Start(&error);
        startError_ = error;
    }
    static void TearDownTestSuite() { server_.reset(); }

    void SetUp() override {
        ASSERT_NE(server_, nullptr) << startError_;
        ASSERT_TRUE(
            server_->Sql("DELETE FROM chat_log; DELETE FROM fund_info_pop; DELETE FROM fund_info_list; "
                         "DELETE FROM fund_info_zonghe1;"));
        ASSERT_TRUE(client_.Open(ClientSettings())) << client_.LastError();
    }

    static CloudSettings ClientSettings() {
        CloudSettings settings;
        settings.host = "127.0.0.1";
        settings.port = server_->port();
        settings.database = TestMariaDb::database();
        settings.user = TestMariaDb::clientUser();
        settings.password = TestMariaDb::clientPassword();
        return settings;
    }
    static CloudSettings AdminSettings() {
        CloudSettings settings = ClientSettings();
        settings.user = "root";
        settings.password = "";
        return settings;
    }

    // The client settings with waits short enough for tests that stop the
    // server: 1 s time-outs, a check every 300 ms, 1.5 s before a retry.
    static CloudSettings QuickSettings(CloudSettings settings = ClientSettings()) {
        settings.timeouts.connectS = 1;
        settings.timeouts.readWriteS = 1;
        settings.timeouts.checkS = 1;
        settings.timeouts.checkPeriod = std::chrono::milliseconds(300);
        settings.timeouts.firstRetry = std::chrono::milliseconds(1500);
        settings.timeouts.lastRetry = std::chrono::milliseconds(20000);
        return settings;
    }

    // Stops the server answering for as long as it lives.
    struct PausedServer {
        PausedServer() { server_->Pause(); }
        ~PausedServer() { server_->Resume(); }
        PausedServer(const PausedServer&) = delete;
        PausedServer& operator=(const PausedServer&) = delete;
    };

    static TestMariaDb& Server() { return *server_; }

    CloudClient client_;

private:
    static inline std::unique_ptr<TestMariaDb> server_;
    static inline std::string startError_;
};

} // namespace fs::test
