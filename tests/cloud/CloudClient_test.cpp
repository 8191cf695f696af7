/*
 * Tests CloudClient and the features built on it. Without a server, every call must fail without
 * throwing, report an error and leave its output arguments unchanged. Against the fixture's
 * server, statements and procedure calls run, rows are read back by column, and escaped values
 * survive a round trip. A killed connection is opened again, and the client account can run only
 * the statements its features need.
 */
#include "CloudServerFixture.h"

#include "cloud/CloudChat.h"
#include "cloud/CloudPopularity.h"
#include "cloud/CloudStrategies.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace fs::test {
namespace {

// Binds a socket to port 0 on loopback so the system picks a free port, reads that port back with
// getsockname, then closes the socket. listen was never called, so nothing accepts connections on
// the port.
int UnusedPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

TEST(CloudClientWithoutServer, EveryOperationFailsQuietly) {
    CloudSettings unreachable;
    unreachable.host = "127.0.0.1";
    unreachable.port = UnusedPort();
    unreachable.user = "fundscorer_client";
    const struct {
        const char* name;
        CloudSettings settings;
    } cases[] = {{"not configured", CloudSettings{}}, {"nothing listening", unreachable}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CloudClient client;
        EXPECT_FALSE(client.Open(c.settings));
        // A server that is set up but away is tried again later.
        EXPECT_EQ(client.Handle(), c.settings.IsConfigured() ? 1 : 0);
        EXPECT_FALSE(client.IsAnswering());
        // An rfind at position 0 that returns 0 means LastError starts with the expected phrase.
        EXPECT_EQ(client.LastError().rfind(
                      c.settings.IsConfigured() ? "无法连接云数据库服务器" : "没有云数据库连接", 0),
                  0u)
            << client.LastError();
        EXPECT_FALSE(client.Execute("select 1"));
        const CloudClient::QueryAnswer answer = client.Query("select 1");
        EXPECT_FALSE(answer.executed);
        EXPECT_FALSE(answer.result.IsValid());
        EXPECT_EQ(answer.result.RowCount(), 0);
        std::string text = "untouched";
        // A failed read leaves the output string as it was.
        EXPECT_FALSE(answer.result.ReadText(0, text));
        EXPECT_EQ(text, "untouched");
        EXPECT_FALSE(client.InsertRecord("chat_log", "word='x'"));
        EXPECT_EQ(client.ClientAddress(), "");
        client.Close();
        // Closing a client that is already closed must be harmless.
        client.Close();

        // What the features make of it.
        EXPECT_TRUE(RunCloudStrategy(client, CloudStrategies()[0].statement).empty());
        EXPECT_EQ(ReadChat(client, "30").status, ChatReadStatus::NoConnection);
        const ChatSendResult sent = SendChatMessage(client, "昵称", "你好", "pc");
        EXPECT_EQ(sent.status, ChatSendStatus::Failed);
        EXPECT_EQ(ChatSendNotice(sent), "发送失败！\r\n\r\n失败原因：" + sent.error);
        EXPECT_FALSE(sent.error.empty());
        EXPECT_FALSE(FetchPopularity(client, "50").has_value());
        const std::vector<std::string> log = RecordPopularityOn(client, {"000001", "000002"});
        ASSERT_EQ(log.size(), 2u);
        // The log line shows an empty address because ClientAddress is empty, and 假 because the
        // call failed.
        EXPECT_EQ(log[1], "call fund_pop_add('','000002');   执行结果：假\r\n");
        EXPECT_EQ(CloudRankDelta(client, "000001"), "");
    }
}

TEST_F(CloudServerTest, RunsStatementsAndReadsRowsBack) {
    EXPECT_EQ(client_.Handle(), 1);
    EXPECT_EQ(client_.ClientAddress(), "127.0.0.1");

    CloudClient::QueryAnswer answer =
        client_.Query("select 42, NULL, '债券型', 'x1' union all select 7, 1, '', 'y'");
    ASSERT_TRUE(answer.executed);
    CloudResult& rows = answer.result;
    ASSERT_EQ(rows.RowCount(), 2);
    std::int64_t number = 0;
    std::string text;
    EXPECT_TRUE(rows.ReadInteger(0, number));
    EXPECT_EQ(number, 42);
    // NULL fails as an integer but reads as an empty text.
    EXPECT_FALSE(rows.ReadInteger(1, number)) << "NULL is no number";
    EXPECT_TRUE(rows.ReadText(1, text));
    EXPECT_EQ(text, "");
    EXPECT_TRUE(rows.ReadText(2, text));
    EXPECT_EQ(text, "债券型");
    EXPECT_FALSE(rows.ReadInteger(3, number));
    // Column 4 lies past the four selected columns, so the read fails.
    EXPECT_FALSE(rows.ReadText(4, text));
    rows.NextRow();
    EXPECT_TRUE(rows.ReadInteger(0, number));
    EXPECT_EQ(number, 7);
    rows.NextRow();
    // After the last row, reads fail.
    EXPECT_FALSE(rows.ReadText(0, text));

    // Procedure calls, written with a trailing "; " as the features send them.
    EXPECT_TRUE(client_.Execute("call fund_pop_add('1.2.3.4','000001'); \r\n")) << client_.LastError();
    EXPECT_TRUE(client_.Execute("call fund_pop_add('1.2.3.4','000002'); ")) << client_.LastError();
    EXPECT_EQ(Server().Scalar("select count(*) from fund_info_pop"), "2");
    // The connection stays usable after a call (its status result is read).
    EXPECT_TRUE(client_.Query("select 1").executed) << client_.LastError();

    EXPECT_FALSE(client_.Execute("select * from no_such_table"));
    EXPECT_NE(client_.LastError().find("no_such_table"), std::string::npos) << client_.LastError();
    EXPECT_TRUE(client_.InsertRecord("chat_log", "user_name='a',word='b'"));
    // A successful call clears the error left by the failed statement before it.
    EXPECT_EQ(client_.LastError(), "");
}

TEST_F(CloudServerTest, ValuesAreEscapedOnTheConnection) {
    const std::string hostile = "it's a \\ \"quote\" %_ '); DROP TABLE chat_log; -- 😀";
    // Escaping uses the live connection, and the value read back must equal the original bytes.
    const std::string escaped = client_.Escape(hostile);
    CloudClient::QueryAnswer answer = client_.Query("select '" + escaped + "'");
    ASSERT_TRUE(answer.executed) << client_.LastError();
    std::string back;
    ASSERT_TRUE(answer.result.ReadText(0, back));
    EXPECT_EQ(back, hostile);
}

TEST_F(CloudServerTest, DroppedConnectionIsOpenedAgainOnTheNextCall) {
    CloudClient::QueryAnswer id = client_.Query("select connection_id()");
    std::string connection;
    ASSERT_TRUE(id.result.ReadText(0, connection));
    // The kill is issued over the fixture's own server connection, not over client_.
    ASSERT_TRUE(Server().Sql("KILL CONNECTION " + connection));

    // The call that meets the dropped connection may fail; the next one runs.
    const bool first = client_.Execute("select 1");
    // The handle stays 1 whether or not the first call after the kill succeeded.
    EXPECT_EQ(client_.Handle(), 1);
    EXPECT_TRUE(first || client_.Execute("select 1")) << client_.LastError();
    CloudClient::QueryAnswer again = client_.Query("select connection_id()");
    std::string now;
    ASSERT_TRUE(again.result.ReadText(0, now));
    // A different connection id shows that a new connection was opened.
    EXPECT_NE(now, connection);
}

TEST_F(CloudServerTest, ClientAccountHasOnlyTheRightsItNeeds) {
    const char* refused[] = {
        "DROP TABLE chat_log",
        "DELETE FROM chat_log",
        "UPDATE chat_log SET word = 'x'",
        "TRUNCATE TABLE fund_info_pop",
        "DELETE FROM fund_info_pop",
        "INSERT INTO fund_info_pop (ip, fund_nb) VALUES ('', '000001')",
        "UPDATE fund_info_zonghe1 SET score_zh = 1",
        "DELETE FROM fund_info_list",
        "INSERT INTO fund_info_zonghe1 (code) VALUES ('000001')",
        "CREATE TABLE intruder (x INT)",
        "DROP PROCEDURE fund_pop_add",
        "GRANT SELECT ON fund_info_pop TO 'fundscorer_client'@'%'",
        "SELECT * FROM mysql.user",
    };
    for (const char* statement : refused) {
        // Each of these statements must be refused.
        EXPECT_FALSE(client_.Execute(statement)) << statement;
    }
    const char* allowed[] = {
        "SELECT * FROM fund_info_zonghe1",
        "SELECT * FROM fund_info_list",
        "SELECT * FROM fund_info_pop",
        "SELECT * FROM chat_log",
        "INSERT INTO chat_log SET user_name='a', word='b'",
        "call fund_pop_add('', '000001'); ",
        "call fund_list_verify('000001',1,300,'',1.1,NULL,0.9,1,'2024-03-12'); \r\n",
    };
    for (const char* statement : allowed) {
        EXPECT_TRUE(client_.Execute(statement)) << statement << ": " << client_.LastError();
    }
    // Only the chat_log insert from the allowed list added a row there, and the refused statements
    // left that table with no other changes.
    EXPECT_EQ(Server().Scalar("select count(*) from chat_log"), "1");
}

} // namespace
} // namespace fs::test
