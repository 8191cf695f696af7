/*
 * Runs the holdings, rating and trend subcommands without the window. Each prints its usage and
 * exits 0 when --help or -h appears anywhere. Otherwise it removes its options from a copy of the
 * arguments, expects exactly one remaining word that does not start with '-', fetches from the
 * services and writes tab-separated tables to out, with progress and failures going to err. Exit 2
 * means bad arguments, and exit 1 means a file or service gave nothing or out failed. A chart is
 * drawn on a canvas from MakePictureCanvas and written through the picture module's savePng.
 */
#include "cli/CliCommands.h"
#include "cli/PictureModule.h"

#include "analysis/Holdings.h"
#include "analysis/HoldingsColumns.h"
#include "analysis/HoldingsRequests.h"
#include "analysis/RatingChart.h"
#include "analysis/Ratings.h"
#include "analysis/TrendChart.h"
#include "fund/FundTable.h"
#include "lists/FundList.h"
#include "platform/TableStore.h"
#include "toolkit/NumberText.h"

#include <QFileInfo>

#include <algorithm>
#include <array>
#include <optional>
#include <ostream>
#include <string_view>

// The holdings, rating and trend commands: the holdings view, the rating
// page and the trend page without the window.
namespace fs::cli {

namespace {

// Canvas size shared by the rating and trend charts.
constexpr int kChartWidth = 610;
constexpr int kChartHeight = 216;

// Help is looked for before anything else is parsed, so "holdings --bogus -h" still prints the
// usage and exits 0.
bool WantsHelp(const Arguments& args) {
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            return true;
        }
    }
    return false;
}

// Tabs and line breaks become spaces, so a cell can never add a column or a row to the
// tab-separated output.
void WriteField(std::ostream& out, std::string_view cell) {
    for (const char c : cell) {
        out << (c == '\t' || c == '\r' || c == '\n' ? ' ' : c);
    }
}

// The list's headings and rows, tab-separated, columns [0, columns).
void WriteRows(std::ostream& out, const FundList& list, int columns) {
    // Row -1 writes the headings line before the data rows.
    for (int row = -1; row < list.rowCount(); ++row) {
        for (int column = 0; column < columns; ++column) {
            if (column > 0) {
                out << '\t';
            }
            WriteField(out, row < 0 ? std::string_view(list.column(column).heading) : list.cell(row, column));
        }
        out << '\n';
    }
}

// Empty pieces are dropped, so "a,,b," gives {"a", "b"}. Looping while start <= size lets the last
// piece be read: for "a,b", the second find returns npos, clamped to 3, which pushes "b" and sets
// start to 4.
std::vector<std::string> SplitCodes(std::string_view text) {
    std::vector<std::string> codes;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        if (comma > start) {
            codes.emplace_back(text.substr(start, comma - start));
        }
        start = comma + 1;
    }
    return codes;
}

// The callback is given a 0-based done count and prints done+1, so the last item shows total/total
// and ends the line. "\r" rewrites one progress line in place. The lambda keeps references to err
// and to the characters of what, so the batch must not outlive either; the callers pass string
// literals.
RequestBatch ProgressTo(std::ostream& err, std::string_view what) {
    RequestBatch batch;
    batch.progress = [&err, what](int done, int total, const std::string& item) {
        err << "\r" << what << " " << done + 1 << "/" << total << " " << item << "   " << std::flush;
        if (done + 1 == total) {
            err << "\n";
        }
    };
    return batch;
}

void PrintHoldingsUsage(std::ostream& out) {
    out << "Usage: fundscorer-cli holdings CODE[,CODE…] [--diagnose]\n\n"
           "Looks the funds up in the ranked fund table (paixudata.edb in the data\n"
           "directory), fetches the stocks each holds and prints one tab-separated line\n"
           "per held stock under the stock list's headings. With --diagnose each stock's\n"
           "diagnosis fills its columns, and the fund list with the per-fund sums\n"
           "(股票分和, 比例加权) follows after an empty line.\n";
}

void PrintRatingUsage(std::ostream& out) {
    out << "Usage: fundscorer-cli rating STOCK [--class N] [--png FILE]\n\n"
           "Prints the stock's analyst ratings under 序号 评级公司 评级日期 评级 评级经理,\n"
           "then the page's boxes (当前：, 得分：, the eight counts) as label<TAB>text, then\n"
           "the monitor lines of the scoring. With --png the rating chart of class N\n"
           "(1 买入级, 2 增持 A, 3 谨慎增持, 4 中性, 5 减持; default 1) is drawn on a\n"
           "610 x 216 canvas into FILE.\n";
}

void PrintTrendUsage(std::ostream& out) {
    out << "Usage: fundscorer-cli trend CODE [--png FILE]\n\n"
           "Fetches the fund's net-value history and prints its last 180 values with the\n"
           "5, 15, 45 and 135 value moving averages, tab-separated. With --png the trend\n"
           "chart is drawn on a 610 x 216 canvas into FILE.\n";
}

// "--name VALUE" out of the arguments; nullopt when absent, and `bad` set
// when the value is missing.
std::optional<std::string> TakeOption(Arguments& args, std::string_view name, bool& bad) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == name) {
            if (i + 1 >= args.size()) {
                bad = true;
                return std::nullopt;
            }
            std::string value = args[i + 1];
            args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                       args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
            return value;
        }
    }
    return std::nullopt;
}

// Only the first occurrence is removed, so a repeated "--diagnose" stays in the list and fails the
// single-word check.
bool TakeFlag(Arguments& args, std::string_view name) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == name) {
            args.erase(args.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    }
    return false;
}

// A missing picture module and a failed write give the same message.
bool SavePicture(const ChartCanvas& canvas, const std::string& path, std::string_view command,
                 std::ostream& err) {
    const PictureFunctions* pictures = LoadPictureModule();
    if (pictures == nullptr || !pictures->savePng(canvas, path)) {
        err << "fundscorer-cli " << command << ": cannot write " << path << "\n";
        return false;
    }
    return true;
}

} // namespace

int RunHoldingsCommand(const Arguments& arguments, std::ostream& out, std::ostream& err) {
    if (WantsHelp(arguments)) {
        PrintHoldingsUsage(out);
        return 0;
    }
    Arguments args = arguments;
    const bool diagnose = TakeFlag(args, "--diagnose");
    // After --diagnose is removed, the single word left is the comma-separated code list.
    if (args.size() != 1 || args.front().starts_with("-")) {
        PrintHoldingsUsage(err);
        return 2;
    }
    const std::vector<std::string> codes = SplitCodes(args.front());
    if (codes.empty()) {
        err << "fundscorer-cli holdings: no fund codes given\n";
        return 2;
    }
    const std::string path = FundTable::RankedPath();
    // The existence check comes first, so a missing table gets the "download first" hint rather
    // than the open failure.
    if (!QFileInfo::exists(QString::fromStdString(path))) {
        err << "fundscorer-cli holdings: no ranked table at " << path << " yet (download first)\n";
        return 1;
    }
    TableStore store;
    if (!FundTable::Open(store, path)) {
        err << "fundscorer-cli holdings: cannot open the ranked table " << path << "\n";
        return 1;
    }
    FundList funds(HoldingsFundColumns());
    FundList stocks(HoldingsStockColumns());
    // Codes not found in the table are reported, and the rest are processed.
    for (const std::string& missing : holdings::FillFunds(funds, store, codes)) {
        err << holdings::FundNotFoundNotice(missing) << "\n";
    }
    for (const holdings::FundStocks& fund :
         holdings::FetchStocks(holdings::FundRowsOf(funds), ProgressTo(err, "holdings"))) {
        holdings::AppendStocks(stocks, fund.fund, fund.positions);
    }
    if (stocks.rowCount() == 0) {
        err << "fundscorer-cli holdings: the fund site gave no stock holdings for these funds\n";
        return 1;
    }
    if (!diagnose) {
        // Without --diagnose, only the columns up to kStockNetShare are written, since the
        // diagnosis columns would be empty.
        WriteRows(out, stocks, holdings::kStockNetShare + 1);
        return out.good() ? 0 : 1;
    }
    const holdings::DiagnosisResults results =
        holdings::FetchDiagnoses(holdings::DistinctStockCodes(stocks), ProgressTo(err, "diagnosis"));
    holdings::ApplyDiagnoses(stocks, results.diagnoses);
    holdings::Aggregate(funds, stocks);
    // A missing diagnosis still lets the tables be written, but the command then ends with exit 1.
    if (results.diagnoses.empty()) {
        err << "fundscorer-cli holdings: the stock site gave no diagnosis for these stocks\n";
    }
    WriteRows(out, stocks, stocks.columnCount());
    out << '\n';
    WriteRows(out, funds, funds.columnCount());
    return !out.good() ? 1 : results.diagnoses.empty() ? 1 : 0;
}

int RunRatingCommand(const Arguments& arguments, std::ostream& out, std::ostream& err) {
    if (WantsHelp(arguments)) {
        PrintRatingUsage(out);
        return 0;
    }
    Arguments args = arguments;
    bool bad = false;
    const std::optional<std::string> classText = TakeOption(args, "--class", bad);
    const std::optional<std::string> png = TakeOption(args, "--png", bad);
    int chartClass = 1;
    if (classText) {
        // The class must be one digit: "10", "x" or "0" gives a value outside 1..kClassCount and
        // leads to the usage text.
        chartClass = classText->size() == 1 ? (*classText)[0] - '0' : 0;
        bad = bad || chartClass < 1 || chartClass > RatingChart::kClassCount;
    }
    if (bad || args.size() != 1 || args.front().starts_with("-")) {
        PrintRatingUsage(err);
        return 2;
    }
    const std::string answer = FetchRatingAnswer(args.front());
    bool isArray = false;
    const std::vector<RatingEntry> entries = ParseRatings(answer, &isArray);
    // Only an answer that is not an array is refused; an empty array prints the headings, empty
    // boxes and the score.
    if (!isArray) {
        err << "fundscorer-cli rating: the rating service gave no usable answer for " << args.front() << "\n";
        return 1;
    }
    const RatingScore score = ScoreRatings(entries, RatingToday(), RatingPoints{});

    out << "序号\t评级公司\t评级日期\t评级\t评级经理\n";
    std::vector<RatingChart::Rating> ratings;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const RatingEntry& entry = entries[i];
        out << i + 1 << '\t';
        // Loops over the four text fields of the entry; the last one, researcher, ends the row.
        for (const std::string* cell : {&entry.broker, &entry.date, &entry.rating, &entry.researcher}) {
            WriteField(out, *cell);
            out << (cell == &entry.researcher ? '\n' : '\t');
        }
        // The date and rating of each entry are kept for the chart.
        ratings.push_back({entry.date, entry.rating});
    }
    out << "当前：\t";
    // The stock name and code come from the first entry; with no entries the 当前 line stays empty.
    if (!entries.empty()) {
        WriteField(out, entries.front().stockName + "  " + entries.front().stockCode);
    }
    out << "\n得分：\t" << FormatNumber(score.score) << "\n";
    const std::array<int, 8> counts = RatingBoxCounts(entries);
    for (std::size_t box = 0; box < counts.size(); ++box) {
        out << RatingBoxLabels()[box] << '\t' << counts[box] << '\n';
    }
    out << score.monitor;

    if (png) {
        const std::unique_ptr<ChartCanvas> canvas =
            MakePictureCanvas(kChartWidth, kChartHeight, "rating", err);
        if (!canvas) {
            return 1;
        }
        const RatingChart::Series series = RatingChart::SeriesOf(ratings, chartClass);
        RatingChart::Draw(*canvas, series.counts, series.labels);
        if (!SavePicture(*canvas, *png, "rating", err)) {
            return 1;
        }
    }
    return out.good() ? 0 : 1;
}

int RunTrendCommand(const Arguments& arguments, std::ostream& out, std::ostream& err) {
    if (WantsHelp(arguments)) {
        PrintTrendUsage(out);
        return 0;
    }
    Arguments args = arguments;
    bool bad = false;
    const std::optional<std::string> png = TakeOption(args, "--png", bad);
    if (bad || args.size() != 1 || args.front().starts_with("-")) {
        PrintTrendUsage(err);
        return 2;
    }
    const std::vector<double> values = TrendChart::ValuesOf(TrendChart::FetchAnswer(args.front()));
    // An empty history, or one whose values are all zero, counts as no data.
    const bool anyValue = std::any_of(values.begin(), values.end(), [](double v) { return v != 0.0; });
    if (!anyValue) {
        err << "fundscorer-cli trend: the fund site gave no net values for " << args.front() << "\n";
        return 1;
    }
    // With --png, only the chart is written and the table is skipped.
    if (png) {
        const std::unique_ptr<ChartCanvas> canvas =
            MakePictureCanvas(kChartWidth, kChartHeight, "trend", err);
        if (!canvas) {
            return 1;
        }
        TrendChart::Draw(*canvas, values);
        if (!SavePicture(*canvas, *png, "trend", err)) {
            return 1;
        }
        return 0;
    }
    // Each average is read at the same index as its value, one column per window.
    const std::vector<double> averages[] = {MovingAverage(values, 5), MovingAverage(values, 15),
                                            MovingAverage(values, 45), MovingAverage(values, 135)};
    out << "序\t净值\t5\t15\t45\t135\n";
    for (std::size_t i = 0; i < values.size(); ++i) {
        out << i + 1 << '\t' << FormatNumber(values[i]);
        for (const std::vector<double>& average : averages) {
            out << '\t' << FormatNumber(average[i]);
        }
        out << '\n';
    }
    return out.good() ? 0 : 1;
}

} // namespace fs::cli
