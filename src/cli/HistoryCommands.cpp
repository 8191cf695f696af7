/*
 * Implements the history, moves, explain and backtest commands, which share one option parser and
 * a few number formatters. Each command parses first, then checks for help, so an invalid argument
 * fails even when --help is also given. After that, history, moves and backtest open the ranking
 * archive, while explain reads only the ranked table. Tables go to out and notices to err. Exit
 * code 2 means bad arguments; 1 means the archive cannot be opened or lacks the data the command
 * needs.
 */
#include "cli/CliCommands.h"
#include "cli/NumberArgument.h"

#include "fund/FundTable.h"
#include "history/Backtest.h"
#include "history/RankArchive.h"
#include "history/RankBand.h"
#include "history/RankMoves.h"
#include "history/RankedMarket.h"
#include "history/RankingWeights.h"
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

// Also returned when the archive cannot be opened, and by explain when the fund is absent from the
// ranked table.
constexpr int kTooFewDays = 1;
constexpr int kBadArguments = 2;

// Parses "--name N" / "--name=N" options with positive whole values and up
// to `maxPositional` other words; false (message written) on anything else.
struct ParsedArguments {
    // The words not starting with "--", in the order given.
    std::vector<std::string> positional;
    // Each recognised option, in order, with flags stored as 1. Repeats are all kept, but Option
    // returns the first, so "--top 5 --top 9" yields 5.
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
    // True for any option present, numbered ones included, because every stored entry has a value.
    bool Flag(std::string_view name) const { return Option(name).has_value(); }
};

// Only words starting with "--" are options; "-x" or "-5" counts as a plain word. A flag must
// stand bare, so "--band=1" is unknown. A numbered option takes its value after "=" or from the
// next argument, whatever that looks like. For example, "--top --hold" reads "--hold" as the
// number and fails. A missing value parses as empty and fails too, as do 0 and negatives.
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
                // Consumes the next argument, so the loop skips it as a word of its own.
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
    // The same default path is opened and named in the message.
    if (!archive.Open(RankArchive::DefaultPath())) {
        err << "fundscorer-cli " << command << ": cannot open the ranking archive "
            << RankArchive::DefaultPath() << "\n";
        return false;
    }
    return true;
}

// A short local name for FormatNumber, used in explain's summary lines.
std::string Number(double value) {
    return FormatNumber(value);
}

// A return as the scoring saw it: single precision, so seven significant
// digits and none of the binary noise of its double.
std::string ReturnText(float value) {
    char text[32];
    // The float is widened for snprintf. The 0.1f stored in a float prints as "0.1" here instead
    // of the 0.10000000149… its double holds.
    std::snprintf(text, sizeof text, "%.7g", static_cast<double>(value));
    return text;
}

// Percent figures rounded to 4 decimals: enough to check by hand.
std::string Percent(double value) {
    // Rounds half away from zero at the fourth decimal: 12.345678 prints as 12.3457. Adding 0.0
    // turns -0.00001, which rounds to -0.0, into plain 0.
    return FormatNumber(std::round(value * 10000) / 10000 + 0.0); // never "-0"
}

// Each usage printer takes its stream, so the same text goes to out for help and to err after an
// argument error.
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
           "Standard error names the two days, and says so when they were ranked with\n"
           "different weights. Exit 1 when the archive holds fewer than two days.\n";
}

void PrintExplainUsage(std::ostream& out) {
    out << "Usage: fundscorer-cli explain CODE [--band]\n\n"
           "Shows how the fund's score and amplitude come about with the weights of\n"
           "peizhi.ini's section 权重 (the defaults where it has none), as the download ranks,\n"
           "period by period: the return, what the period adds to the score's running sum\n"
           "(truncations included) and what each pair of neighbouring periods adds to the\n"
           "amplitude's. The summary lines follow: the sums, the scaled results and the rank.\n"
           "--band adds the lowest, median and highest rank over 200 re-rankings of the\n"
           "whole ranked table with every weight moved by up to 10%, drawn from a seed fixed\n"
           "per data day. Reads paixudata.edb; exit 1 when the fund is not there.\n";
}

void PrintBacktestUsage(std::ostream& out) {
    out << "Usage: fundscorer-cli backtest [--top K] [--hold D] [--weights W1,...,W16]\n\n"
           "Re-ranks every archived day from its whole-market snapshot and buys the first K\n"
           "funds (default 20) for D archived days (default 5). A test day is an archived day\n"
           "with a snapshot whose D-th later archived day has one too; its universe is the\n"
           "funds with a net value on both days. Three strategies: 当前权重 ranks with the\n"
           "weights of peizhi.ini's section 权重 (or --weights: the eight score weights, then\n"
           "the eight amplitude weights, as on the 算法 page), 一年最高 takes last year's\n"
           "winners (by 一年 alone), 默认权重 ranks with the default weights.\n"
           "Prints a heading line and one line per strategy, tab-separated:\n"
           "  天数        test days\n"
           "  平均超额    mean of the picks' forward change minus the universe's, in percent\n"
           "  正超额比例  percent of the days with a positive excess\n"
           "  最差一天    the lowest excess of a day\n"
           "  平均分位    the picks' mean forward percentile (0 = best, 50 = median)\n"
           "  最大回撤    maximum drawdown in percent of holding the picks in turn\n"
           "Days archived without a snapshot are skipped with a notice on standard error.\n"
           "Exit 1 when no day can be tested.\n";
}

} // namespace

// Takes exactly one plain word and no options. Parse rejects a second word, and this function
// rejects none.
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
    // The lines follow the order History returns them in; the day count in the miss message only
    // helps tell an empty archive from an unknown code.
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
    // --top is the only option; when absent, 0 is passed to CompareDays.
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
    // Fewer than two days gives exit 1 before anything is compared.
    const std::vector<std::string> days = archive.Days();
    if (days.size() < 2) {
        err << "fundscorer-cli moves: the ranking archive holds " << days.size()
            << " day(s); two are needed. Download on another data day first.\n";
        return kTooFewDays;
    }
    // The last two entries of Days() are compared, the second to last as the previous day.
    const std::string& previousDay = days[days.size() - 2];
    const std::string& today = days.back();
    RankMoves moves =
        CompareDays(archive.Day(previousDay), archive.Day(today), parsed.Option("--top").value_or(0));
    TableStore tables;
    // Names come from the ranked table, not from the archive, and the tables are closed right
    // after reading.
    NameMoves(moves, ReadRankedMarket(tables, FundTable::RankedPath()));
    tables.CloseAll();
    out << "变化\t基金代码\t基金名称\t排名\t前日排名\t名次变化\n";
    const auto print = [&out](std::string_view kind, const std::vector<RankMove>& list) {
        for (const RankMove& move : list) {
            out << kind << '\t' << move.code << '\t' << move.name << '\t' << move.rank << '\t'
                << move.previousRank << '\t';
            // The places-gained cell stays empty unless both ranks are above zero.
            if (move.rank > 0 && move.previousRank > 0) {
                out << move.Change();
            }
            out << '\n';
        }
    };
    // The four groups are printed in a fixed order: entered, left, risers, fallers, each tagged in
    // the first column.
    print("进入", moves.entered);
    print("退出", moves.left);
    print("上升", moves.risers);
    print("下降", moves.fallers);
    // The day names and any weights note go to err, so out holds only the table.
    err << "比较 " << previousDay << " → " << today << "\n";
    if (const std::string note = WeightsChangeNote(archive.Weights(previousDay), archive.Weights(today));
        !note.empty()) {
        err << note << "\n";
    }
    return 0;
}

// Takes one code and the bare --band flag. The rank printed is the fund's position in the ranked
// table plus one, so the table's order is taken as the ranking.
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
    // The weights the command-line download ranks with.
    const RankingWeights weights = RankingWeightsFromFile();
    const ScoringWeights& scoreWeights = weights.score;
    const ScoringWeights& amplitudeWeights = weights.amplitude;
    const RankedFund& fund = market.funds[static_cast<std::size_t>(index)];
    // Explains with the fund's stored returns and the current weights, so the result can differ
    // from the rank if the weights changed since the download.
    const ScoreExplanation explanation = ExplainScore(fund.returns, scoreWeights, amplitudeWeights);

    out << "周期\t收益\t得分步进\t得分累计\t振幅项\t振幅步进\t振幅累计\n";
    // The running sums are 64-bit, so the accumulated integer parts do not overflow int. Amplitude
    // part i-1 belongs to the pair ending at period i, so the first period's line leaves its three
    // amplitude cells empty.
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
    // The summary shows each result as the truncated product of its sum and scale, so a reader can
    // redo the step by hand.
    out << "得分\t" << explanation.score << "\t= trunc(" << explanation.scoreSum << " × "
        << Number(explanation.scoreScale) << ")\n";
    out << "振幅\t" << explanation.amplitude << "\t= trunc(" << explanation.amplitudeSum << " × "
        << Number(explanation.amplitudeScale) << ")\n";
    out << "综合得分\t" << explanation.composite << '\n';
    out << "乖离开合\t" << explanation.grade << '\n';
    out << "排名\t" << index + 1 << '\t' << "共 " << market.funds.size() << " 只\n";
    // The seed comes from the ranked table's data day, so repeated runs on the same data give the
    // same band.
    if (parsed.Flag("--band")) {
        const std::string day = market.DataDay();
        const RankBand band = ComputeRankBand(market.Returns(), static_cast<std::size_t>(index), scoreWeights,
                                              amplitudeWeights, BandSeed(day));
        out << "排名区间\t" << band.best << '\t' << band.median << '\t' << band.worst
            << "\t(最高/中位/最低，权重±10%，" << band.draws << " 次，" << day << ")\n";
    }
    return 0;
}

// Accepts "--weights W" and "--weights=W"; when given twice, the last one wins. A bare "--weights"
// at the end has no value, so it lands in rest and Parse reports it unknown.
int RunBacktestCommand(const Arguments& args, std::ostream& out, std::ostream& err) {
    // The weights are sixteen numbers, not one: taken out before the rest.
    Arguments rest;
    std::optional<std::string> weightsText;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--weights" && i + 1 < args.size()) {
            weightsText = args[++i];
        } else if (args[i].rfind("--weights=", 0) == 0) {
            // 10 is the length of "--weights=", so only the list after the sign is kept.
            weightsText = args[i].substr(10);
        } else {
            rest.push_back(args[i]);
        }
    }
    ParsedArguments parsed;
    if (!Parse(rest, "backtest", {"--top", "--hold"}, {}, 0, parsed, err)) {
        PrintBacktestUsage(err);
        return kBadArguments;
    }
    if (parsed.help) {
        PrintBacktestUsage(out);
        return 0;
    }
    BacktestOptions options;
    options.top = parsed.Option("--top").value_or(kDefaultBacktestTop);
    options.hold = parsed.Option("--hold").value_or(kDefaultBacktestHold);
    // The peizhi.ini weights are the default, replaced only when --weights parses; a malformed
    // list exits 2 before the archive is opened.
    options.tested = RankingWeightsFromFile();
    if (weightsText) {
        const std::optional<RankingWeights> weights = ParseRankingWeights(*weightsText);
        if (!weights) {
            err << "fundscorer-cli backtest: --weights needs sixteen numbers separated by commas\n";
            return kBadArguments;
        }
        options.tested = *weights;
    }
    RankArchive archive;
    if (!OpenArchive(archive, "backtest", err)) {
        return kTooFewDays;
    }
    const BacktestResult result = RunBacktest(archive.Snapshots(), options);
    // Days without a snapshot are reported but do not change the exit code; only a result with
    // nothing tested does.
    if (result.daysWithoutSnapshot > 0) {
        err << "fundscorer-cli backtest: " << result.daysWithoutSnapshot << " of " << result.archivedDays
            << " archived days have no whole-market snapshot (archived before snapshots were kept) and are "
               "skipped\n";
    }
    if (result.Empty()) {
        err << "fundscorer-cli backtest: no day can be tested: holding " << options.hold
            << " days needs two archived days with snapshots " << options.hold << " archived days apart\n";
        return kTooFewDays;
    }
    // The header line goes to err and takes the test period from the first strategy's days.
    const StrategyResult& first = result.strategies.front();
    err << "回测 " << first.days.front().day << " → " << first.days.back().exitDay << "：买入前 "
        << options.top << " 名，持有 " << options.hold << " 个存档日；当前权重 "
        << RankingWeightsText(options.tested) << "\n";
    out << "策略\t天数\t平均超额\t正超额比例\t最差一天\t平均分位\t最大回撤\n";
    // positiveShare is a fraction, so it is scaled by 100 before rounding: 0.6 prints as 60.
    for (const StrategyResult& strategy : result.strategies) {
        out << StrategyName(strategy.strategy) << '\t' << strategy.days.size() << '\t'
            << Percent(strategy.meanExcess) << '\t' << Percent(strategy.positiveShare * 100) << '\t'
            << Percent(strategy.worst.excess) << '\t' << Percent(strategy.meanPercentile) << '\t'
            << Percent(strategy.maxDrawdown) << '\n';
    }
    return 0;
}

} // namespace fs::cli
