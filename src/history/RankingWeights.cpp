/*
 * Converts the sixteen ranking weights between three forms: the boxes' default texts, one
 * comma-separated line of numbers, and the settings file's weight section. In the line and in the
 * file, the eight score weights come first and the eight amplitude weights follow. Parsing is
 * strict and gives nullopt rather than a partial set, while reading the file never fails: each
 * missing key falls back to its own default text.
 */
#include "history/RankingWeights.h"

#include "platform/IniFile.h"
#include "platform/SettingsPath.h"
#include "toolkit/NumberText.h"

#include <array>
#include <charconv>

namespace fs {

namespace {

// Strips spaces and tabs only; a part made only of blanks gives the empty view, which the parser
// rejects.
std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace

RankingWeights DefaultRankingWeights() {
    return {WeightsFromTexts(kDefaultScoreWeightTexts), WeightsFromTexts(kDefaultAmplitudeWeightTexts)};
}

std::string RankingWeightsText(const RankingWeights& weights) {
    std::string text;
    // Score values first, then amplitude values, joined by commas with no spaces.
    for (const ScoringWeights* group : {&weights.score, &weights.amplitude}) {
        for (const double value : group->values) {
            if (!text.empty()) {
                text += ',';
            }
            text += FormatNumber(value);
        }
    }
    return text;
}

std::optional<RankingWeights> ParseRankingWeights(std::string_view text) {
    std::array<double, 16> numbers{};
    std::size_t count = 0;
    // One part per comma: an empty part, as in "1,,2" or a trailing comma, fails, and a
    // seventeenth number is rejected before it is stored.
    while (true) {
        const std::size_t comma = text.find(',');
        const std::string_view part = Trimmed(text.substr(0, comma));
        double value = 0;
        // from_chars must consume the whole trimmed part, so "1x" fails; it takes no leading '+'
        // and uses '.' whatever the locale.
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (part.empty() || error != std::errc() || end != part.data() + part.size() ||
            count == numbers.size()) {
            return std::nullopt;
        }
        numbers[count++] = value;
        if (comma == std::string_view::npos) {
            break;
        }
        text.remove_prefix(comma + 1);
    }
    // Fewer than sixteen numbers, fifteen for instance, also fail.
    if (count != numbers.size()) {
        return std::nullopt;
    }
    RankingWeights weights;
    for (std::size_t k = 0; k < 8; ++k) {
        weights.score.values[k] = numbers[k];
        weights.amplitude.values[k] = numbers[k + 8];
    }
    return weights;
}

RankingWeights RankingWeightsFromFile() {
    return RankingWeightsFromFile(SettingsFilePath());
}

RankingWeights RankingWeightsFromFile(const std::string& path) {
    const IniFile file = IniFile::Load(path);
    // The keys are the boxes' names, as the window's settings rows keep them.
    static constexpr std::array<std::string_view, 16> kKeys = {
        "周", "月", "季", "半年", "年", "三年", "成立", "总分大小",
        "周1", "月1", "季1", "半年1", "年1", "三年1", "成立1", "zf分大小"};
    std::array<std::string, 16> texts;
    for (std::size_t k = 0; k < kKeys.size(); ++k) {
        // A key the file has is passed on as written, even when empty or not a number; only a
        // missing key takes the default.
        const std::optional<std::string> value = file.Find(kWeightSettingsSection, kKeys[k]);
        const std::string_view fallback =
            k < 8 ? kDefaultScoreWeightTexts[k] : kDefaultAmplitudeWeightTexts[k - 8];
        texts[k] = value ? *value : std::string(fallback);
    }
    std::array<std::string, 8> score;
    std::array<std::string, 8> amplitude;
    for (std::size_t k = 0; k < 8; ++k) {
        score[k] = texts[k];
        amplitude[k] = texts[k + 8];
    }
    return {WeightsFromTexts(score), WeightsFromTexts(amplitude)};
}

} // namespace fs
