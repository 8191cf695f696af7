#include "cli/CliCommands.h"
#include "cli/NumberArgument.h"

#include "fund/FundTable.h"
#include "history/Backtest.h"
#include "history/RankArchive.h"
#include "history/RankBand.h"
#include "history/RankMoves.h"
#include "history/RankedMarket.h"
#include "history/ScoreExplanation.h"
#include "platform/TableStore.h"
#include "toolkit/NumberText.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <ostream>

// The commands over the daily ranking archive (history.db) and the ranked
// table: a fund's rank history, the day's movers, the explanation of a
// score and the backtest of the weights.

namespace fs::cli {

namespace {

constexpr int kTooFewDays = 1;
constexpr int kBadArguments = 2;

// Parses "--name N" / "--name=N" options with positive whole values and up
// to `maxPositional` other words; false (message written) on anything else.
struct ParsedArguments {
    std::vector<std::string> positional;
    std::vector<std::pair<std::string, int>> options;
    bool help = false;

    std::optional<int> Option(std::string_view name) const {
        for (const auto& [key, value] : options) {
            if (key == name) {
                return value;
            }
        }
        return std::nullopt;
    }
    bool Flag(std::string_view name) const { return Option(name).has_value(); }
};

bool Parse(const Arguments& args, std::string_view command, std::initializer_list<std::string_view> numbered,
           std::initializer_list<std::string_view> flags, std::size_t maxPositional, ParsedArguments& parsed,
           std::ostream& err) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            parsed.help = true;
            continue;
        }
        if (arg.rfind("--", 0) != 0) {
            if (parsed.positional.size() == maxPositional) {
                err << "fundscorer-cli " << command << ": unexpected argument '" << arg << "'\n";
                return false;
            }
            parsed.positional.push_back(arg);
            continue;
        }
        const std::size_t equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        bool known = false;
        for (const std::string_view flag : flags) {
            if (name == flag && equals == std::string::npos) {
                parsed.options.emplace_back(name, 1);
                known = true;
            }
        }
        for (const std::string_view option : numbered) {
            if (name != option) {
                continue;
            }
            known = true;
            std::string value;
            if (equals != std::string::npos) {
                value = arg.substr(equals + 1);
            } else if (i + 1 < args.size()) {
                value = args[++i];
            }
            const std::optional<int> number = ParseIntInRange(value, 1, std::numeric_limits<int>::max());
            if (!number) {
                err << "fundscorer-cli " << command << ": " << name << " needs a whole number above 0\n";
                return false;
            }
            parsed.options.emplace_back(name, *number);
        }
        if (!known) {
            err << "fundscorer-cli " << command << ": unknown argument '" << arg << "'\n";
            return false;
        }
    }
    return true;
}

// Opens the archive of the data directory; false (message written) when it
// cannot be read.
bool OpenArchive(RankArchive& archive, std::string_view command, std::ostream& err) {
    if (!archive.Open(RankArchive::DefaultPath())) {
        err << "fundscorer-cli " << command << ": cannot open the ranking archive "
            << RankArchive::DefaultPath() << "\n";
        return false;
    }
    return true;
}

std::string Number(double value) {
    return FormatNumber(value);
}

// A return as the scoring saw it: single precision, so seven significant
// digits and none of the binary noise of its double.
std::string ReturnText(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.7g", static_cast<double>(value));
    return text;
}

// Percent figures rounded to 4 decimals: enough to check by hand.
std::string Percent(double value) {
    return FormatNumber(std::round(value * 10000) / 10000);
}

void PrintHistoryUsage(std::ostream& out) {
    out << "Usage: fundscorer-cli history CODE\n\n"
           "Prints the fund's place on every archived day of history.db (the best funds of\n"
           "each download, kept per net-value date): date, rank, composite score; tab-separated,\n"
           "headings first. Exit 1 when the archive holds no day of the fund.\n";
}

void PrintMovesUsage(std::ostream& out) {
    out << "Usage: fundscorer-cli moves [--top N]\n\n"
           "Compares the last two archived days: funds that entered and left the top N\n"
           "(default: every archived fund) and the biggest risers and fallers among the\n"
           "funds in both. Columns: change, code, name (from the local fund table),\n"
           "rank, previous rank, places gained.\n"
           "Exit 1 when the archive holds fewer than two days.\n";
}

void PrintExplainUsage(std::ostream& out) {
    out << "Usage: fundscorer-cli explain CODE [--band]\n\n"
           "Shows how the fund's score and amplitude come about with the default weights,\n"
           "period by period: the return, what the period adds to the score's running sum\n"
           "(truncations included) and what each pair of neighbouring periods adds to the\n"
           "amplitude's. The summary lines follow: the sums, the scaled results and the rank.\n"
           "--band adds the lowest, median and highest rank over 200 re-rankings of the\n"
           "whole ranked table with every weight moved by up to 10%, drawn from a seed fixed\n"
           "per data day. Reads paixudata.edb; exit 1 when the fund is not there.\n";
}

void PrintBacktestUsage(std::ostream& out) {
    out << "Usage: fundscorer-cli backtest [--top K] [--hold D]\n\n"
           "For every archived day with at least D later archived days (default 5), the\n"
           "average net-value change in percent of the top K funds (default 20) over the next\n"
           "D archived days against that of every archived fund of the day. One line per\n"
           "day, then the mean excess return, the share of days it was positive and the\n"
           "worst day. A fund not archived on the later day counts in neither average.\n"
           "Exit 1 when the archive holds too few days.\n";
}

} // namespace

int RunHistoryCommand(const Arguments& args, std::ostream& out, std::ostream& err) {
    ParsedArguments parsed;
    if (!Parse(args, "history", {}, {}, 1, parsed, err)) {
        PrintHistoryUsage(err);
        return kBadArguments;
    }
    if (parsed.help) {
        PrintHistoryUsage(out);
        return 0;
    }
    if (parsed.positional.size() != 1) {
        err << "fundscorer-cli history: which fund? Give its code.\n";
        PrintHistoryUsage(err);
        return kBadArguments;
    }
    RankArchive archive;
    if (!OpenArchive(archive, "history", err)) {
        return kTooFewDays;
    }
    const std::vector<FundOnDay> history = archive.History(parsed.positional.front());
    if (history.empty()) {
        err << "fundscorer-cli history: the ranking archive holds no day of " << parsed.positional.front()
            << " (it has " << archive.Days().size() << " archived days)\n";
        return kTooFewDays;
    }
    out << "日期\t排名\t综合得分\n";
    for (const FundOnDay& day : history) {
        out << day.day << '\t' << day.fund.rank << '\t' << day.fund.composite << '\n';
    }
    return 0;
}

int RunMovesCommand(const Arguments& args, std::ostream& out, std::ostream& err) {
    ParsedArguments parsed;
    if (!Parse(args, "moves", {"--top"}, {}, 0, parsed, err)) {
        PrintMovesUsage(err);
        return kBadArguments;
    }
    if (parsed.help) {
        PrintMovesUsage(out);
        return 0;
    }
    RankArchive archive;
    if (!OpenArchive(archive, "moves", err)) {
        return kTooFewDays;
    }
    const std::vector<std::string> days = archive.Days();
    if (days.size() < 2) {
        err << "fundscorer-cli moves: the ranking archive holds " << days.size()
            << " day(s); two are needed. Download on another data day first.\n";
        return kTooFewDays;
    }
    const std::string& previousDay = days[days.size() - 2];
    const std::string& today = days.back();
    RankMoves moves =
        CompareDays(archive.Day(previousDay), archive.Day(today), parsed.Option("--top").value_or(0));
    TableStore tables;
    NameMoves(moves, ReadRankedMarket(tables, FundTable::RankedPath()));
    tables.CloseAll();
    out << "变化\t基金代码\t基金名称\t排名\t前日排名\t名次变化\n";
    const auto print = [&out](std::string_view kind, const std::vector<RankMove>& list) {
        for (const RankMove& move : list) {
            out << kind << '\t' << move.code << '\t' << move.name << '\t' << move.rank << '\t'
                << move.previousRank << '\t';
            if (move.rank > 0 && move.previousRank > 0) {
                out << move.Change();
            }
            out << '\n';
        }
    };
    print("进入", moves.entered);
    print("退出", moves.left);
    print("上升", moves.risers);
    print("下降", moves.fallers);
    err << "比较 " << previousDay << " → " << today << "\n";
    return 0;
}

int RunExplainCommand(const Arguments& args, std::ostream& out, std::ostream& err) {
    ParsedArguments parsed;
    if (!Parse(args, "explain", {}, {"--band"}, 1, parsed, err)) {
        PrintExplainUsage(err);
        return kBadArguments;
    }
    if (parsed.help) {
        PrintExplainUsage(out);
        return 0;
    }
    if (parsed.positional.size() != 1) {
        err << "fundscorer-cli explain: which fund? Give its code.\n";
        PrintExplainUsage(err);
        return kBadArguments;
    }
    TableStore tables;
    const RankedMarket market = ReadRankedMarket(tables, FundTable::RankedPath());
    tables.CloseAll();
    const int index = market.IndexOf(parsed.positional.front());
    if (index < 0) {
        err << "fundscorer-cli explain: fund " << parsed.positional.front()
            << " is not in the ranked table; download first\n";
        return kTooFewDays;
    }
    const ScoringWeights scoreWeights = WeightsFromTexts(kDefaultScoreWeightTexts);
    const ScoringWeights amplitudeWeights = WeightsFromTexts(kDefaultAmplitudeWeightTexts);
    const RankedFund& fund = market.funds[static_cast<std::size_t>(index)];
    const ScoreExplanation explanation = ExplainScore(fund.returns, scoreWeights, amplitudeWeights);

    out << "周期\t收益\t得分步进\t得分累计\t振幅项\t振幅步进\t振幅累计\n";
    std::int64_t scoreSum = 0;
    std::int64_t amplitudeSum = 0;
    for (std::size_t i = 0; i < kPeriodNames.size(); ++i) {
        scoreSum += explanation.scoreParts[i];
        out << kPeriodNames[i] << '\t' << ReturnText(explanation.returns[i]) << '\t'
            << explanation.scoreParts[i] << '\t' << scoreSum << '\t';
        if (i > 0) {
            amplitudeSum += explanation.amplitudeParts[i - 1];
            out << kPeriodPairNames[i - 1] << '\t' << explanation.amplitudeParts[i - 1] << '\t'
                << amplitudeSum;
        } else {
            out << "\t\t";
        }
        out << '\n';
    }
    out << "\n项目\t值\n";
    out << "得分\t" << explanation.score << "\t= trunc(" << explanation.scoreSum << " × "
        << Number(explanation.scoreScale) << ")\n";
    out << "振幅\t" << explanation.amplitude << "\t= trunc(" << explanation.amplitudeSum << " × "
        << Number(explanation.amplitudeScale) << ")\n";
    out << "综合得分\t" << explanation.composite << '\n';
    out << "乖离开合\t" << explanation.grade << '\n';
    out << "排名\t" << index + 1 << '\t' << "共 " << market.funds.size() << " 只\n";
    if (parsed.Flag("--band")) {
        const std::string day = market.DataDay();
        const RankBand band = ComputeRankBand(market.Returns(), static_cast<std::size_t>(index), scoreWeights,
                                              amplitudeWeights, BandSeed(day));
        out << "排名区间\t" << band.best << '\t' << band.median << '\t' << band.worst
            << "\t(最高/中位/最低，权重±10%，" << band.draws << " 次，" << day << ")\n";
    }
    return 0;
}

int RunBacktestCommand(const Arguments& args, std::ostream& out, std::ostream& err) {
    ParsedArguments parsed;
    if (!Parse(args, "backtest", {"--top", "--hold"}, {}, 0, parsed, err)) {
        PrintBacktestUsage(err);
        return kBadArguments;
    }
    if (parsed.help) {
        PrintBacktestUsage(out);
        return 0;
    }
    const int top = parsed.Option("--top").value_or(kDefaultBacktestTop);
    const int hold = parsed.Option("--hold").value_or(kDefaultBacktestHold);
    RankArchive archive;
    if (!OpenArchive(archive, "backtest", err)) {
        return kTooFewDays;
    }
    const std::vector<ArchivedDayValues> days = archive.NetValuesByDay();
    const BacktestResult result = RunBacktest(days, top, hold);
    if (result.Empty()) {
        err << "fundscorer-cli backtest: the ranking archive holds " << days.size() << " day(s); holding "
            << hold << " days needs at least " << hold + 1 << " days with net values\n";
        return kTooFewDays;
    }
    out << "日期\t卖出日期\t前" << top << "平均%\t全部平均%\t超额%\t前" << top << "基金数\t全部基金数\n";
    for (const BacktestDay& day : result.days) {
        out << day.day << '\t' << day.exitDay << '\t' << Percent(day.topChange) << '\t'
            << Percent(day.marketChange) << '\t' << Percent(day.excess) << '\t' << day.topFunds << '\t'
            << day.marketFunds << '\n';
    }
    out << "\n平均超额%\t为正天数比例\t最差日\t最差日超额%\t天数\n";
    out << Percent(result.meanExcess) << '\t' << Percent(result.positiveShare) << '\t' << result.worst.day
        << '\t' << Percent(result.worst.excess) << '\t' << result.days.size() << '\n';
    return 0;
}

} // namespace fs::cli
