/*
 * Runs the cloud subcommand. ParseCall starts from the settings file's cloud connection and picks
 * the connection options, --limit and --type out of any position on the line, leaving the other
 * words as the command. The password is added last. RunCloudCommand dispatches on the first word
 * to one of five handlers. Each handler checks its words before connecting, so argument mistakes
 * exit 2 without any network traffic. A failed connection or query exits 1 with the client's
 * reason on standard error, and results go to standard output one item per line.
 */
#include "cli/CliCommands.h"
#include "cli/CloudPassword.h"
#include "cli/NumberArgument.h"

#include "cloud/CloudChat.h"
#include "cloud/CloudClient.h"
#include "cloud/CloudPopularity.h"
#include "cloud/CloudRefresh.h"
#include "cloud/CloudSettings.h"
#include "cloud/CloudStrategies.h"
#include "cloud/CloudUpload.h"
#include "cloud/UploadBacklog.h"
#include "fund/FundTable.h"
#include "fund/MarketDownload.h"
#include "fund/MarketListEndpoints.h"
#include "platform/DataDirectory.h"
#include "platform/IniFile.h"
#include "platform/ServiceAddresses.h"
#include "platform/TableStore.h"
#include "toolkit/NumberText.h"

#include <map>
#include <optional>
#include <ostream>

namespace fs::cli {

namespace {

// Used when the settings file has no chat nickname.
constexpr std::string_view kDefaultNickname = "财务自由的咸鱼";
// The limits stay text because --limit is kept as the text the user typed and passed on unchanged
// to the chat and popularity queries.
constexpr std::string_view kDefaultChatLimit = "30";
constexpr std::string_view kDefaultPopularityLimit = "50";

void PrintCloudUsage(std::ostream& out) {
    out << "Usage: fundscorer-cli cloud [connection options] <command>\n\n"
           "Commands:\n"
           "  strategy N        print the codes of cloud strategy button N (1-16), one per line\n"
           "  chat send TEXT    post TEXT to the chat under the nickname of peizhi.ini\n"
           "                    ([聊天设置] 昵称)\n"
           "  chat read [--limit N]\n"
           "                    print the latest N messages (default 30), oldest first,\n"
           "                    one per line as the chat box shows them\n"
           "  popularity [--limit N]\n"
           "                    print the N most saved funds (default 50): count, code, name\n"
           "  upload [--type N] download the market (type N, default 0) and send every fund's\n"
           "                    rank record to the cloud database; records that do not arrive\n"
           "                    are kept (cloud-upload-backlog.txt) and sent first next time\n"
           "  refresh           rebuild fund_info_zonghe1 from the uploaded rank history in one\n"
           "                    transaction (the server's daily job; needs an account that may\n"
           "                    write it); on any failure the table stays as it was\n\n"
           "The connection comes from section [云数据库] of peizhi.ini (主机, 端口, 数据库, 用户);\n"
           "the password from $FUNDSCORER_DB_PASSWORD, else from the desktop keyring (where the\n"
           "settings page stores it). These options override the file:\n"
           "  --host HOST  --port PORT  --database NAME  --user NAME\n\n"
           "Exit status: 0 done, 1 no connection or the server refused (reason on standard\n"
           "error), 2 bad arguments.\n";
}

// The parsed command line: `limit` unset means each command's own default; `type` is read only by
// upload.
struct CloudCall {
    Arguments words; // the command and its own arguments
    CloudSettings settings;
    std::optional<std::string> limit;
    int type = 0;
};

// Returns 2 so a handler can write `return BadArguments(...)`; ParseCall ignores the value and
// returns nullopt instead.
int BadArguments(std::ostream& err, const std::string& message) {
    err << "fundscorer-cli cloud: " << message << "\n";
    return 2;
}

// Reads options anywhere on the line; the rest are the command's words.
// nullopt after a bad argument (its message already written).
std::optional<CloudCall> ParseCall(const Arguments& args, std::ostream& err) {
    CloudCall call;
    // The file is read first so that options later on the line override its values.
    call.settings = LoadCloudSettings(DataFilePath(kSettingsFileName));
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An option takes the next word as its value whatever it is, so `--host --port` sets the
        // host to "--port".
        const bool option = arg == "--host" || arg == "--port" || arg == "--database" || arg == "--user" ||
                            arg == "--limit" || arg == "--type";
        if (!option) {
            call.words.push_back(arg);
            continue;
        }
        // The option was the last word, so it has no value.
        if (i + 1 == args.size()) {
            BadArguments(err, arg + " needs a value");
            return std::nullopt;
        }
        const std::string& value = args[++i];
        if (arg == "--host") {
            call.settings.host = value;
        } else if (arg == "--database") {
            call.settings.database = value;
        } else if (arg == "--user") {
            call.settings.user = value;
        } else if (arg == "--port") {
            const std::optional<int> port = ParseIntInRange(value, 1, 65535);
            if (!port) {
                BadArguments(err, "'" + value + "' is not a port");
                return std::nullopt;
            }
            call.settings.port = *port;
        } else if (arg == "--limit") {
            // The value is checked to be 0 to 1000000, but the original text is stored, not the
            // parsed number.
            if (!ParseIntInRange(value, 0, 1000000)) {
                BadArguments(err, "'" + value + "' is not a number of rows");
                return std::nullopt;
            }
            call.limit = value;
        } else {
            const std::optional<int> type = ParseIntInRange(value, 0, kMarketListTypeCount - 1);
            if (!type) {
                BadArguments(err, "'" + value + "' is not a type from 0 to 11");
                return std::nullopt;
            }
            call.type = *type;
        }
    }
    // Filled after every option so that an overridden host or user decides whether there is a
    // server, and so whether the keyring is asked at all.
    FillCloudPassword(call.settings);
    return call;
}

// On failure, prints the client's reason; callers then exit 1.
bool Connect(CloudClient& client, const CloudSettings& settings, std::ostream& err) {
    if (client.Open(settings)) {
        return true;
    }
    err << client.LastError() << "\n";
    return false;
}

// Code → name of the local download table.
std::map<std::string, std::string> LocalFundNames() {
    std::map<std::string, std::string> names;
    TableStore store;
    if (!FundTable::Open(store, FundTable::DownloadPath())) {
        return names;
    }
    store.GoFirst();
    for (int i = 0; i < store.RecordCount(); ++i) {
        names.emplace(store.ReadText(FundTable::Code), store.ReadText(FundTable::Name));
        store.Skip();
    }
    store.CloseAll();
    return names;
}

// Line breaks and tabs become spaces so one message stays on one output line and cannot fake extra
// lines or columns.
std::string OneLine(std::string text) {
    for (char& c : text) {
        if (c == '\r' || c == '\n' || c == '\t') {
            c = ' ';
        }
    }
    return text;
}

int RunStrategy(const CloudCall& call, std::ostream& out, std::ostream& err) {
    // Needs exactly the words "strategy N", with N from 1 to the number of strategies; N is
    // 1-based, so 3 selects CloudStrategies()[2].
    const std::optional<int> number =
        call.words.size() == 2 ? ParseIntInRange(call.words[1], 1, static_cast<int>(CloudStrategies().size()))
                               : std::nullopt;
    if (!number) {
        return BadArguments(err, "strategy needs a button number from 1 to 16");
    }
    CloudClient client;
    if (!Connect(client, call.settings, err)) {
        return 1;
    }
    const CloudStrategy& strategy = CloudStrategies()[static_cast<std::size_t>(*number - 1)];
    const CloudStrategyAnswer answer = RunCloudStrategy(client, strategy);
    // Only a failed execution is an error; a waiting answer adds a notice on standard error, but
    // its codes still print and the exit code is 0.
    if (!answer.executed) {
        err << client.LastError() << "\n";
        return 1;
    }
    if (answer.waiting) {
        err << StrategyWaitingNotice(strategy) << "\n";
    }
    for (const std::string& code : answer.codes) {
        out << code << "\n";
    }
    return 0;
}

int RunChat(const CloudCall& call, std::ostream& out, std::ostream& err) {
    // The text must arrive as one word (quoted in the shell); unquoted words make more than three
    // words and end in the usage message.
    if (call.words.size() == 3 && call.words[1] == "send") {
        std::string nickname = IniFile::ReadValue(DataFilePath(kSettingsFileName), "聊天设置", "昵称");
        if (nickname.empty()) {
            nickname = kDefaultNickname;
        }
        // An empty text is refused before any connection is made.
        if (call.words[2].empty()) {
            return BadArguments(err, "chat send needs a text");
        }
        CloudClient client;
        if (!Connect(client, call.settings, err)) {
            return 1;
        }
        const ChatSendResult sent = SendChatMessage(client, nickname, call.words[2]);
        // Any status other than Sent counts as a failure, with the result's own error text.
        if (sent.status != ChatSendStatus::Sent) {
            err << sent.error << "\n";
            return 1;
        }
        out << ChatSendNotice(sent) << "\n";
        return 0;
    }
    if (call.words.size() == 2 && call.words[1] == "read") {
        CloudClient client;
        if (!Connect(client, call.settings, err)) {
            return 1;
        }
        const ChatReadResult read = ReadChat(client, call.limit.value_or(std::string(kDefaultChatLimit)));
        // Only ExecuteFailed is treated as an error; any other status prints whatever messages
        // came back, possibly none, and exits 0.
        if (read.status == ChatReadStatus::ExecuteFailed) {
            err << client.LastError() << "\n";
            return 1;
        }
        for (const ChatMessage& message : read.messages) {
            out << OneLine(message.speaker + " -- [" + message.time + "] 说：" + message.words) << "\n";
        }
        return 0;
    }
    return BadArguments(err, "use 'chat send TEXT' or 'chat read'");
}

int RunPopularity(const CloudCall& call, std::ostream& out, std::ostream& err) {
    // Only the command word itself is allowed; --limit is an option, so it does not count as a
    // word.
    if (call.words.size() != 1) {
        return BadArguments(err, "popularity takes no words");
    }
    CloudClient client;
    if (!Connect(client, call.settings, err)) {
        return 1;
    }
    // nullopt means the query failed; an empty list prints nothing and still exits 0.
    const auto rows = FetchPopularity(client, call.limit.value_or(std::string(kDefaultPopularityLimit)));
    if (!rows) {
        err << kPopularityFailureText << "\n" << client.LastError() << "\n";
        return 1;
    }
    const std::map<std::string, std::string> names = LocalFundNames();
    for (const PopularityRow& row : *rows) {
        const auto name = names.find(row.code);
        // A fund absent from the local table keeps its tab but leaves the name column empty, so
        // the output always has three columns.
        out << row.count << "\t" << row.code << "\t" << (name != names.end() ? name->second : "") << "\n";
    }
    return 0;
}

int RunUpload(const CloudCall& call, std::ostream& out, std::ostream& err) {
    if (call.words.size() != 1) {
        return BadArguments(err, "upload takes no words");
    }
    CloudClient client;
    if (!Connect(client, call.settings, err)) {
        return 1;
    }
    // Upload scores with the built-in default weights, not the settings file's, and does not open
    // the ranked table. The download gets the open connection's handle and address, and its result
    // carries the statements sent below.
    MarketDownloadOptions options;
    options.typeIndex = call.type;
    options.scoreWeights = WeightsFromTexts(kDefaultScoreWeightTexts);
    options.amplitudeWeights = WeightsFromTexts(kDefaultAmplitudeWeightTexts);
    options.openRankedTable = false;
    options.cloudHandle = client.Handle();
    options.clientAddress = client.ClientAddress();
    TableStore tables;
    MarketDownloadSession session;
    const MarketDownloadResult result = DownloadMarket(options, session, tables);
    // The tables are closed before the status is checked, so they are released on failure too.
    tables.CloseAll();
    if (result.status != MarketDownloadStatus::Stored) {
        err << MarketDownloadFailureText(result.status) << "\n";
        return 1;
    }
    // The same run as the window's: earlier undelivered records first, and
    // what does not arrive now is kept for the next upload.
    const UploadOutcome outcome = fs::RunUpload(client, result.uploadStatements, UploadBacklogPath(), {});
    out << UploadSummaryText(outcome) << "\n";
    // A partial delivery exits 1 even though the summary has already gone to standard output.
    if (outcome.accepted < outcome.total) {
        err << outcome.error << "\n";
        return 1;
    }
    return 0;
}

int RunRefresh(const CloudCall& call, std::ostream& out, std::ostream& err) {
    if (call.words.size() != 1) {
        return BadArguments(err, "refresh takes no words");
    }
    CloudClient client;
    if (!Connect(client, call.settings, err)) {
        return 1;
    }
    // Types come from the market list; names from the local table where it
    // has the fund.
    MarketDownloadOptions options;
    MarketDownloadSession session;
    std::vector<CloudFundIdentity> identities;
    // If the market list cannot be fetched, the identity list stays empty and the refresh still
    // runs with it.
    if (FetchMarketList(options, session)) {
        identities = FundIdentitiesOfList(session.document);
    }
    const std::map<std::string, std::string> names = LocalFundNames();
    for (CloudFundIdentity& fund : identities) {
        const auto name = names.find(fund.code);
        // The local name replaces the list's name only when it is not empty.
        if (name != names.end() && !name->second.empty()) {
            fund.name = name->second;
        }
    }
    const StrategyRefreshResult result = RefreshStrategyTable(client, identities);
    if (!result.refreshed) {
        err << result.error << "\n";
        return 1;
    }
    out << "refreshed " << result.funds << " funds\n";
    return 0;
}

} // namespace

int RunCloudCommand(const Arguments& args, std::ostream& out, std::ostream& err) {
    // Help is looked for anywhere before parsing, so `cloud --port x --help` prints help instead
    // of a port error.
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            PrintCloudUsage(out);
            return 0;
        }
    }
    const std::optional<CloudCall> call = ParseCall(args, err);
    if (!call) {
        return 2;
    }
    // Only options were given, with no command word.
    if (call->words.empty()) {
        PrintCloudUsage(err);
        return 2;
    }
    const std::string& command = call->words.front();
    if (command == "strategy") {
        return RunStrategy(*call, out, err);
    }
    if (command == "chat") {
        return RunChat(*call, out, err);
    }
    if (command == "popularity") {
        return RunPopularity(*call, out, err);
    }
    if (command == "upload") {
        return RunUpload(*call, out, err);
    }
    if (command == "refresh") {
        return RunRefresh(*call, out, err);
    }
    // An unknown command word gets the message followed by the full usage, both on standard error.
    BadArguments(err, "unknown command '" + command + "'");
    PrintCloudUsage(err);
    return 2;
}

} // namespace fs::cli
