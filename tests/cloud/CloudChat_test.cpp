/*
 * Tests the chat feature against the server from CloudServerFixture, then reads chat_log through
 * Server().Sql and Scalar to see what was stored. Sending stores each message with the nickname,
 * the PC name and the client's address. Reading returns the newest entries, oldest first, and each
 * failure gives the text to append to the chat box. ChatFailureLines keeps state across refreshes,
 * so a long outage adds only the lines where it begins and ends.
 */
#include "CloudServerFixture.h"

#include "cloud/CloudChat.h"
#include "toolkit/Encoding.h"

namespace fs::test {
namespace {

TEST_F(CloudServerTest, ChatWordsComeBackExactlyAsSent) {
    // The messages include quotes, backslashes, LIKE wildcards, an injection-shaped string,
    // characters outside the Basic Multilingual Plane and a CRLF pair. Each must come back byte
    // for byte.
    const char* words[] = {
        "it's \"quoted\"",  "back\\slash \\' \\\\", "100% of _all_", "'); DROP TABLE chat_log; --",
        "表情😀𠀀 and 中文", "two\r\nlines",
    };
    for (const char* text : words) {
        const ChatSendResult sent = SendChatMessage(client_, "财务自由的咸鱼", text, "pc-1");
        ASSERT_EQ(sent.status, ChatSendStatus::Sent) << text << ": " << sent.error;
        EXPECT_EQ(ChatSendNotice(sent), "发送成功！");
    }
    // A limit of 30 is more than the six messages sent, so all of them come back.
    const ChatReadResult read = ReadChat(client_, "30");
    ASSERT_EQ(read.status, ChatReadStatus::Read) << read.text;
    std::string expected;
    std::string output;
    // The server's own creation times are read in id order, one per line. The expected text can
    // then be built with ChatEntryText exactly as the reader formats it.
    ASSERT_TRUE(Server().Sql("select created_at from chat_log order by id", &output));
    std::size_t start = 0;
    for (const char* text : words) {
        const std::size_t end = output.find('\n', start);
        expected += ChatEntryText("财务自由的咸鱼", output.substr(start, end - start), text);
        start = end + 1;
    }
    EXPECT_EQ(read.text, expected);
    // All six rows carry the PC name that was passed in and the loopback address the server saw.
    EXPECT_EQ(Server().Scalar("select count(*) from chat_log where pc_name='pc-1' and ip='127.0.0.1'"), "6");
}

TEST_F(CloudServerTest, ChatReadsTheNewestMessagesOldestFirst) {
    for (const char* text : {"one", "two", "three"}) {
        ASSERT_EQ(SendChatMessage(client_, "nick", text, "pc").status, ChatSendStatus::Sent);
    }
    // A limit of 2 keeps only the two newest messages, so "one" is absent and "two" comes before
    // "three".
    const ChatReadResult read = ReadChat(client_, "2");
    ASSERT_EQ(read.status, ChatReadStatus::Read);
    EXPECT_EQ(read.text.find("one"), std::string::npos);
    EXPECT_LT(read.text.find("说：two"), read.text.find("说：three"));
    EXPECT_EQ(read.text.substr(0, 10), "nick -- [2");
    // Each entry ends with two CRLF pairs.
    const std::string last = "说：three\r\n\r\n";
    EXPECT_EQ(read.text.substr(read.text.size() - last.size()), last);
}

TEST_F(CloudServerTest, ChatFailuresGiveTheLineToAppend) {
    const ChatReadResult empty = ReadChat(client_, "30");
    EXPECT_EQ(empty.status, ChatReadStatus::NoRows);
    EXPECT_EQ(empty.text, "获取聊天记录失败，记录行为0！\r\n\r\n失败原因：\r\n\r\n");
    // Empty, non-numeric, space-padded, injection-shaped and negative limits all fail to execute,
    // and each result text starts with the execute-failed prefix.
    for (const char* limit : {"", "abc", "30 ", "1; DROP TABLE chat_log", "-1"}) {
        const ChatReadResult bad = ReadChat(client_, limit);
        EXPECT_EQ(bad.status, ChatReadStatus::ExecuteFailed) << limit;
        EXPECT_EQ(bad.text.rfind("获取聊天记录失败，执行失败！\r\n\r\n失败原因：", 0), 0u) << bad.text;
    }
    // The count still reads, so the table exists, and none of the bad limits added a row.
    EXPECT_EQ(Server().Scalar("select count(*) from chat_log"), "0");
}

// The chat refreshes every second: an outage adds one line when it begins
// and one when it ends, whatever the number of refreshes in between.
TEST(ChatFailureLinesTest, OneLineWhenAFailureBeginsAndOneWhenItEnds) {
    // Only the status matters for the fold. failedLater has other text but the same status, so it
    // adds nothing while the failure lasts.
    const ChatReadResult read{ChatReadStatus::Read, "messages", {}};
    const ChatReadResult failed{ChatReadStatus::ExecuteFailed, "获取聊天记录失败，执行失败！…", {}};
    const ChatReadResult failedLater{
        ChatReadStatus::ExecuteFailed, "获取聊天记录失败，执行失败！… 3 秒后", {}};
    const ChatReadResult empty{ChatReadStatus::NoRows, "获取聊天记录失败，记录行为0！…", {}};
    const ChatReadResult none{ChatReadStatus::NoConnection, "", {}};
    const struct {
        const ChatReadResult* read;
        std::string line;
    } steps[] = {
        {&read, ""},
        {&failed, failed.text},
        {&failedLater, ""},
        {&none, ""},
        {&failed, ""},
        {&read, std::string(ChatFailureLines::kRecoveredText)},
        {&read, ""},
        {&empty, empty.text},
        {&empty, ""},
        {&read, ""},
        {&failed, failed.text},
        {&empty, empty.text},
        {&failed, failed.text},
    };
    // One object is used across all steps, since each answer depends on the status that came
    // before.
    ChatFailureLines lines;
    int step = 0;
    for (const auto& s : steps) {
        EXPECT_EQ(lines.LineFor(*s.read), s.line) << "step " << step++;
    }
}

TEST_F(CloudServerTest, ChatCutsEachFieldToItsWidthWithoutSplittingACharacter) {
    // The fields are cut at 16 GBK bytes for the nickname, 32 for the PC name and 512 for the
    // words. Each cut keeps only whole characters: 19 bytes of abc plus seven characters keep abc
    // and six characters, 15 bytes. 509 y's plus a 4-byte character would make 513 bytes, so the
    // cut drops it and the z that follows.
    const std::string longNick = "一二三四五六七八九十";          // 20 bytes in GBK
    const std::string oddNick = "abc一二三四五六七八";            // 3 + 16: 一 … 六 fit, 七 would split
    const std::string longWords = std::string(511, 'x') + "中文"; // 中 would straddle byte 512
    const std::string emojiWords = std::string(509, 'y') + "😀z";  // the 4-byte character does not fit
    const std::string longPc(40, 'p');
    ASSERT_EQ(SendChatMessage(client_, longNick, longWords, longPc).status, ChatSendStatus::Sent);
    ASSERT_EQ(SendChatMessage(client_, oddNick, emojiWords, "pc").status, ChatSendStatus::Sent);
    std::string rows;
    ASSERT_TRUE(Server().Sql("select user_name, pc_name, word from chat_log order by id", &rows));
    const std::string expected = "一二三四五六七八\t" + std::string(32, 'p') + "\t" + std::string(511, 'x') +
                                 "\n" + "abc一二三四五六\tpc\t" + std::string(509, 'y') + "\n";
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(GbkWidth("abc一二三四五六"), 15);
}

TEST_F(CloudServerTest, NothingIsSentWithoutNicknameOrWords) {
    // An empty nickname or empty words is refused before anything is sent, and no row is stored.
    EXPECT_EQ(SendChatMessage(client_, "", "hello", "pc").status, ChatSendStatus::NothingToSend);
    EXPECT_EQ(SendChatMessage(client_, "nick", "", "pc").status, ChatSendStatus::NothingToSend);
    EXPECT_EQ(Server().Scalar("select count(*) from chat_log"), "0");
}

} // namespace
} // namespace fs::test
