/*
 * Runs the score command. A help flag prints the usage. Otherwise exactly seven period returns are
 * required and each is parsed strictly. The returns and the default score and amplitude weights go
 * to FundScoring::Rate, and one line is printed: the rating's score, amplitude, composite and
 * grade, then FundScoring::GradeNumber of score and amplitude. The exit status is 0 for help or
 * success and 2 for a wrong count or a bad return.
 */
#include "cli/CliCommands.h"

#include "fund/FundScoring.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <ostream>
#include <string_view>

namespace fs::cli {

namespace {

// The seven returns in the usage's order, from WEEK to SINCE_LAUNCH.
constexpr std::size_t kReturnCount = 7;

void PrintScoreUsage(std::ostream& out) {
    out << "Usage: fundscorer-cli score WEEK MONTH QUARTER HALF_YEAR YEAR THREE_YEARS SINCE_LAUNCH\n\n"
           "Scores seven period returns (in percent) with the default weights and prints\n"
           "  score amplitude composite grade(composite,amplitude) grade(score,amplitude)\n"
           "Example: fundscorer-cli score 1.2 3.5 6 10 20 50 120   prints   116 27 89 9 7\n";
}

// The whole argument must be a finite decimal number; "12abc", "" and "inf"
// are not.
std::optional<double> ParseReturn(const std::string& text) {
    std::string_view number = text;
    // from_chars rejects a leading '+', so it is dropped here; "+-5" is then refused, so two signs
    // are never accepted.
    if (!number.empty() && number.front() == '+') {
        number.remove_prefix(1);
        if (!number.empty() && number.front() == '-') {
            return std::nullopt;
        }
    }
    double value = 0.0;
    const char* end = number.data() + number.size();
    // The general format takes both fixed and scientific forms, so "1e2" reads as 100. from_chars
    // also parses "inf" and "nan", which the isfinite test then rejects.
    const auto result = std::from_chars(number.data(), end, value, std::chars_format::general);
    if (number.empty() || result.ec != std::errc() || result.ptr != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

} // namespace

int RunScoreCommand(const Arguments& args, std::ostream& out, std::ostream& err) {
    // A help flag anywhere wins, even when the count is wrong.
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            PrintScoreUsage(out);
            return 0;
        }
    }
    // The count is checked before any parsing, so "1 2" reports the count, not a number.
    if (args.size() != kReturnCount) {
        err << "fundscorer-cli score: expected " << kReturnCount << " returns, got " << args.size() << "\n";
        PrintScoreUsage(err);
        return 2;
    }
    std::array<double, kReturnCount> numbers{};
    // Parsing stops at the first bad argument, which is the only one named on err.
    for (std::size_t i = 0; i < kReturnCount; ++i) {
        const auto value = ParseReturn(args[i]);
        if (!value) {
            err << "fundscorer-cli score: '" << args[i] << "' is not a number\n";
            return 2;
        }
        numbers[i] = *value;
    }
    const PeriodReturns returns = ReturnsFromNumbers(numbers);
    const ScoringWeights scoreWeights = WeightsFromTexts(kDefaultScoreWeightTexts);
    const ScoringWeights amplitudeWeights = WeightsFromTexts(kDefaultAmplitudeWeightTexts);
    const FundScoring::Rating rating = FundScoring::Rate(returns, scoreWeights, amplitudeWeights);
    out << rating.score << ' ' << rating.amplitude << ' ' << rating.composite << ' ' << rating.grade << ' '
        << FundScoring::GradeNumber(rating.score, rating.amplitude) << '\n';
    return 0;
}

} // namespace fs::cli
