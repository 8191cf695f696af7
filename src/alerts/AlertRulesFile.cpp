/*
 * Reads and writes the alert rules as alerts.ini sections: one [提醒k] section per rule, under a
 * [提醒] index that holds their count. LoadRules checks, through ReadRule, every field that a rule's
 * kind uses, and it stops at the first problem. Any problem makes the whole file count as damaged:
 * the file is moved aside under a timestamped name and the defaults are written in its place.
 * RulesText writes exactly the keys that ReadRule reads for each kind, and both SaveRules and the
 * damaged-file path write through it.
 */
#include "alerts/AlertRulesFile.h"

#include "platform/DataDirectory.h"
#include "platform/IniFile.h"
#include "toolkit/NumberText.h"
#include "toolkit/TextHelpers.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <charconv>

namespace fs::alerts {

namespace {

constexpr std::string_view kIndexSection = "提醒";
constexpr std::string_view kCountKey = "数量";
constexpr std::string_view kKindKey = "类型";
constexpr std::string_view kEnabledKey = "启用";
constexpr std::string_view kCodeKey = "基金代码";
constexpr std::string_view kHoldingsKey = "全部持仓";
constexpr std::string_view kAboveKey = "上涨";
constexpr std::string_view kBelowKey = "下跌";
constexpr std::string_view kTimeKey = "时间";
constexpr std::string_view kTopKey = "前N";
constexpr std::string_view kMoveKey = "名次";
// The upper bound on 数量; a larger count is treated as damage.
constexpr int kMostRules = 1000;

std::string SectionOf(std::size_t index) {
    // Sections are numbered from 1, so index 0 is [提醒1].
    return std::string(kIndexSection) + std::to_string(index + 1);
}

// The bounds are inclusive, and the whole text must be the number: with 1 to 100000, 50 passes,
// while 0, 50x and empty text do not.
std::optional<int> WholeOf(const std::string& text, int least, int most) {
    int value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size() ||
        value < least || value > most) {
        return std::nullopt;
    }
    return value;
}

std::optional<bool> FlagOf(const std::string& text) {
    // Only the exact texts 1 and 0 are accepted, so true or yes counts as damage.
    if (text == "1") {
        return true;
    }
    if (text == "0") {
        return false;
    }
    return std::nullopt;
}

// One rule from its section; an empty text on success, else what is wrong.
std::string ReadRule(const IniFile& file, const std::string& section, Rule& rule) {
    // The caller passes a default Rule, so any field this kind does not read keeps its default
    // value.
    const std::optional<RuleKind> kind = KindOfCaption(file.Value(section, kKindKey));
    if (!kind) {
        return section + " 的类型不明";
    }
    rule.kind = *kind;
    const std::optional<bool> enabled = FlagOf(file.Value(section, kEnabledKey));
    if (!enabled) {
        return section + " 的启用不是 0 或 1";
    }
    rule.enabled = *enabled;
    // Both timed kinds need all three of 上涨, 下跌 and 时间, and one bad value rejects the rule.
    if (IsTimed(rule.kind)) {
        const std::optional<double> above = ThresholdOfText(file.Value(section, kAboveKey));
        const std::optional<double> below = ThresholdOfText(file.Value(section, kBelowKey));
        const std::optional<int> minute = MinuteOfText(file.Value(section, kTimeKey));
        if (!above || !below || !minute) {
            return section + " 的上涨、下跌或时间不对";
        }
        rule.above = *above;
        rule.below = *below;
        rule.minuteOfDay = *minute;
    }
    if (rule.kind == RuleKind::Estimate) {
        const std::optional<bool> holdings = FlagOf(file.Value(section, kHoldingsKey));
        rule.code = file.Value(section, kCodeKey);
        // A fund code is required only when 全部持仓 is 0, and it must then be exactly six digits.
        // When 全部持仓 is 1, any code text is accepted and then cleared below.
        if (!holdings || (!*holdings && (rule.code.size() != 6 || !IsAllDigits(rule.code)))) {
            return section + " 的基金代码不对";
        }
        rule.holdings = *holdings;
        if (rule.holdings) {
            rule.code.clear();
        }
    }
    if (rule.kind == RuleKind::TopN) {
        const std::optional<int> top = WholeOf(file.Value(section, kTopKey), 1, 100000);
        if (!top) {
            return section + " 的前N不对";
        }
        rule.topN = *top;
    }
    if (rule.kind == RuleKind::Rank) {
        const std::optional<int> move = WholeOf(file.Value(section, kMoveKey), 1, 1000000);
        if (!move) {
            return section + " 的名次不对";
        }
        rule.rankMove = *move;
    }
    return {};
}

std::string MovedAsidePath(const std::string& path) {
    // The stamp is local time to the second. QFile::rename does not overwrite an existing file, so
    // a second move within the same second fails.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    return path + ".damaged-" + stamp.toStdString();
}

} // namespace

std::string RulesFilePath() {
    return DataFilePath(kRulesFileName);
}

LoadedRules LoadRules(const std::string& path) {
    LoadedRules loaded;
    const QString file = QString::fromStdString(path);
    // A missing file is not damage: the defaults are returned without being written.
    if (!QFileInfo::exists(file)) {
        loaded.rules = DefaultRules();
        return loaded;
    }
    const IniFile ini = IniFile::Load(path);
    std::string problem;
    if (!ini.IsUsable()) {
        problem = "文件无法读取";
    }
    const std::optional<int> count =
        problem.empty() ? WholeOf(ini.Value(kIndexSection, kCountKey), 0, kMostRules) : std::nullopt;
    if (problem.empty() && !count) {
        problem = "[提醒] 的数量不对";
    }
    // The loop stops at the first bad section; the rules read up to that point are discarded
    // below.
    for (int k = 0; problem.empty() && k < count.value_or(0); ++k) {
        Rule rule;
        problem = ReadRule(ini, SectionOf(static_cast<std::size_t>(k)), rule);
        // The rule is pushed even when it failed, since any problem replaces the whole list
        // anyway.
        loaded.rules.push_back(rule);
    }
    if (problem.empty()) {
        return loaded;
    }
    loaded.rules = DefaultRules();
    loaded.damaged = true;
    loaded.problem = problem;
    const std::string aside = MovedAsidePath(path);
    // The defaults are written only after the rename succeeds, so a file that could not be moved
    // stays where it was.
    if (QFile::rename(file, QString::fromStdString(aside))) {
        loaded.movedTo = aside;
        SaveRules(loaded.rules, path);
    }
    return loaded;
}

std::string RulesText(const std::vector<Rule>& rules) {
    IniFile ini = IniFile::FromText("");
    // 数量 is the vector's size, so sections 提醒1 to 提醒N always match it.
    ini.SetValue(kIndexSection, kCountKey, std::to_string(rules.size()));
    for (std::size_t k = 0; k < rules.size(); ++k) {
        const Rule& rule = rules[k];
        const std::string section = SectionOf(k);
        ini.SetValue(section, kKindKey, KindCaption(rule.kind));
        ini.SetValue(section, kEnabledKey, rule.enabled ? "1" : "0");
        if (rule.kind == RuleKind::Estimate) {
            // A holdings rule writes an empty 基金代码. ReadRule accepts this because it checks the
            // code only when 全部持仓 is 0.
            ini.SetValue(section, kCodeKey, rule.holdings ? std::string() : rule.code);
            ini.SetValue(section, kHoldingsKey, rule.holdings ? "1" : "0");
        }
        if (IsTimed(rule.kind)) {
            ini.SetValue(section, kAboveKey, FormatNumber(rule.above));
            ini.SetValue(section, kBelowKey, FormatNumber(rule.below));
            ini.SetValue(section, kTimeKey, MinuteText(rule.minuteOfDay));
        }
        if (rule.kind == RuleKind::TopN) {
            ini.SetValue(section, kTopKey, std::to_string(rule.topN));
        }
        if (rule.kind == RuleKind::Rank) {
            ini.SetValue(section, kMoveKey, std::to_string(rule.rankMove));
        }
    }
    return ini.Text();
}

bool SaveRules(const std::vector<Rule>& rules, const std::string& path) {
    // Builds the text first and hands it to IniFile::Save, which does the writing.
    return IniFile::FromText(RulesText(rules)).Save(path);
}

std::string DamagedNotice(const LoadedRules& loaded) {
    // For example, if [提醒2] has a bad 前N and the move succeeded, the notice reads 提醒规则文件
    // alerts.ini 已损坏（提醒2 的前N不对），已移至 followed by the aside path, then ；现使用默认规则。
    std::string text = "提醒规则文件 alerts.ini 已损坏（" + loaded.problem + "），";
    text += loaded.movedTo.empty() ? std::string("且无法移开；") : "已移至 " + loaded.movedTo + "；";
    return text + "现使用默认规则。";
}

} // namespace fs::alerts
