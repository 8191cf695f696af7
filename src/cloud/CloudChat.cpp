/*
 * Sends and reads the cloud chat through a CloudClient. SendChatMessage inserts one chat_log row
 * built by ChatAssignments. ReadChat queries the newest rows and builds both the chat box text and
 * an oldest-first message list. ChatFailureLines remembers the last read's status, so a lasting
 * failure appends its line only once. ChatSendNotice and ChatEntryText format what the chat box
 * shows.
 */
#include "cloud/CloudChat.h"

#include "cloud/CloudClient.h"
#include "toolkit/Encoding.h"
#include "toolkit/TextHelpers.h"

#include <QString>
#include <QSysInfo>

#include <algorithm>

namespace fs {

std::string ComputerName() {
    return QSysInfo::machineHostName().toStdString();
}

std::string ChatAssignments(const CloudClient& client, std::string_view computerName,
                            std::string_view nickname, std::string_view words) {
    std::string list = "pc_name='";
    // Each value is cut to its width before escaping, so the cut never splits an escape sequence.
    list += client.Escape(CutToGbkWidth(computerName, kChatComputerNameWidth));
    list += "',ip='";
    list += client.Escape(client.ClientAddress());
    list += "',user_name='";
    list += client.Escape(CutToGbkWidth(nickname, kChatNicknameWidth));
    list += "',word='";
    list += client.Escape(CutToGbkWidth(words, kChatWordsWidth));
    list += "'";
    return list;
}

ChatSendResult SendChatMessage(CloudClient& client, std::string_view nickname, std::string_view words,
                               std::string_view computerName) {
    ChatSendResult result;
    if (nickname.empty() || words.empty()) {
        return result;
    }
    // An empty computerName means this machine's host name.
    const std::string name = computerName.empty() ? ComputerName() : std::string(computerName);
    if (client.InsertRecord("chat_log", ChatAssignments(client, name, nickname, words))) {
        result.status = ChatSendStatus::Sent;
    } else {
        result.status = ChatSendStatus::Failed;
        // The reason is read right after the failed insert, before another call can replace it.
        result.error = client.LastError();
    }
    return result;
}

std::string ChatSendNotice(const ChatSendResult& result) {
    if (result.status == ChatSendStatus::Sent) {
        return "发送成功！";
    }
    return "发送失败！\r\n\r\n失败原因：" + result.error;
}

std::string ChatEntryText(std::string_view speaker, std::string_view time, std::string_view words) {
    std::string entry(speaker);
    entry += " -- [";
    entry += time;
    entry += "]\r\n说：";
    entry += words;
    entry += "\r\n\r\n";
    return entry;
}

ChatReadResult ReadChat(CloudClient& client, std::string_view limitText) {
    ChatReadResult read;
    // With no connection, the result stays NoConnection with empty text, which LineFor ignores.
    if (client.Handle() <= 0) {
        return read;
    }
    std::string error;
    CloudClient::QueryAnswer answer;
    // The box's text goes into the statement only when it is a plain number.
    if (IsAllDigits(limitText)) {
        answer = client.Query("select * from chat_log order by id desc limit " + std::string(limitText));
        error = client.LastError();
    } else {
        // answer.executed stays false here, so this text takes the ExecuteFailed path below,
        // exactly like a refused statement.
        error = "获取条数“" + std::string(limitText) + "”不是整数";
    }
    if (!answer.executed) {
        read.status = ChatReadStatus::ExecuteFailed;
        read.text = "获取聊天记录失败，执行失败！\r\n\r\n失败原因：" + error + "\r\n\r\n";
        return read;
    }
    CloudResult& result = answer.result;
    const std::int64_t rows = result.RowCount();
    // An empty result gets its own status, so LineFor treats it as a different failure from
    // ExecuteFailed.
    if (rows <= 0) {
        read.status = ChatReadStatus::NoRows;
        read.text = "获取聊天记录失败，记录行为0！\r\n\r\n失败原因：" + error + "\r\n\r\n";
        return read;
    }
    // Newest first from the server; each entry goes in front, so the text
    // ends with the newest message.
    std::string text;
    for (std::int64_t i = 0; i < rows; ++i) {
        ChatMessage message;
        // Cells 1, 4 and 5, as ReadText numbers them, hold the speaker, time and words.
        result.ReadText(1, message.speaker);
        result.ReadText(4, message.time);
        result.ReadText(5, message.words);
        // For rows arriving with ids 9, 8, 7, inserting each entry at the front gives text 7, 8,
        // 9. The vector is filled 9, 8, 7 and reversed afterwards to match.
        text.insert(0, ChatEntryText(message.speaker, message.time, message.words));
        read.messages.push_back(std::move(message));
        result.NextRow();
    }
    std::reverse(read.messages.begin(), read.messages.end());
    read.status = ChatReadStatus::Read;
    read.text = std::move(text);
    return read;
}

// NoConnection neither appends nor updates last_, so a disconnect between two identical failures
// does not repeat the line. last_ starts as Read, so the first failure always appends. For reads
// ExecuteFailed, ExecuteFailed, NoRows, Read the results are a line, "", the NoRows line, and "":
// the recovered text follows only an ExecuteFailed.
std::string ChatFailureLines::LineFor(const ChatReadResult& read) {
    if (read.status == ChatReadStatus::NoConnection) {
        return {};
    }
    const ChatReadStatus before = last_;
    last_ = read.status;
    if (read.status == ChatReadStatus::Read) {
        return before == ChatReadStatus::ExecuteFailed ? std::string(kRecoveredText) : std::string();
    }
    return read.status == before ? std::string() : read.text;
}

} // namespace fs
