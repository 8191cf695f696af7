/*
 * Turns a fund's profile script into one comma-joined record. The script is split into named
 * statements, and six of them (position, rank, size, holders, evaluation, manager) are each parsed
 * as JSON and reduced to a fixed number of text fields, 2+3+2+3+6+12 = 28 in all, taken in that
 * order. FetchFields builds the script URL with a timestamp, reads the script, remembers a
 * discounted purchase rate when the script carries one, and then extracts the fields. Statements
 * that are absent are collected for MissingStatementsNotice, except those a money fund never has.
 */
#include "fund/profile/EastmoneyProfile.h"
#include "fund/profile/PurchaseRates.h"

#include "fund/profile/ProfileText.h"
#include "fund/profile/ServiceReader.h"
#include "toolkit/JsonDocument.h"
#include "toolkit/NumberText.h"
#include "toolkit/TextHelpers.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace fs::EastmoneyProfile {

namespace {

constexpr int kPositionSpan = 20; // entries between the two positions compared
constexpr int kRankSpan = 100;    // entries between the two ranks compared
constexpr int kRankWindow = 120;  // entries of the variation statistics

// A path segment for TextAt: Index(3) gives "[3]".
std::string Index(int k) {
    return "[" + std::to_string(k) + "]";
}

// On a failed parse the document is cleared, so the part works from that cleared document and not
// from whatever Parse left.
JsonDocument Parsed(std::string_view json) {
    JsonDocument document;
    if (!document.Parse(json)) {
        document.Clear();
    }
    return document;
}

// The second element of entry k of a series of [time, value] pairs.
double PairValue(const JsonDocument& series, int k) {
    return NumberOf(series.TextAt(Index(k) + "[1]"));
}

// A part's empty form: `fields` empty strings, so the record keeps its column count.
std::vector<std::string> Empty(std::size_t fields) {
    return std::vector<std::string>(fields);
}

// A number the structure may lack: empty text when it is missing.
std::string RoundedIfPresent(const JsonDocument& document, const std::string& path) {
    const std::string text = document.TextAt(path);
    return text.empty() ? std::string() : RoundedText(NumberOf(text));
}

constexpr std::string_view kPartVariables[] = {kPositionVariable, kRankVariable,       kSizeVariable,
                                               kHoldersVariable,  kEvaluationVariable, kManagerVariable};

// What a money fund's script never holds: it has no stock position, and
// no rank or rating among priced funds.
bool MoneyFundLacks(std::string_view variable) {
    return variable == kPositionVariable || variable == kRankVariable || variable == kEvaluationVariable;
}

} // namespace

// Field 0 is the last value minus the value span = min(20, n-1) entries earlier, and field 1 is
// the last value; with n=5 the span is 4, comparing entry 4 with entry 0. `pointsCompared` reports
// that span, or 0 when nothing is compared.
std::vector<std::string> PositionPart(std::string_view json, int* pointsCompared) {
    if (pointsCompared != nullptr) {
        *pointsCompared = 0;
    }
    const JsonDocument series = Parsed(json);
    const int n = series.CountAt("");
    if (n < 1) {
        return Empty(2);
    }
    const double last = PairValue(series, n - 1);
    if (n < 2) {
        return {std::string(), RoundedText(last)};
    }
    const int span = std::min(kPositionSpan, n - 1);
    if (pointsCompared != nullptr) {
        *pointsCompared = span;
    }
    return {RoundedText(last - PairValue(series, n - 1 - span)), RoundedText(last)};
}

std::vector<std::string> RankPart(std::string_view json) {
    const JsonDocument series = Parsed(json);
    const int n = series.CountAt("");
    // Needs more than 120 entries, which also keeps n-1-100 at 20 or above, inside the series.
    if (n <= kRankWindow) {
        return Empty(3);
    }
    double sum = 0;
    for (int k = n - kRankWindow; k < n; ++k) {
        sum += PairValue(series, k);
    }
    const double mean = sum / kRankWindow;
    double squares = 0;
    for (int k = n - kRankWindow; k < n; ++k) {
        const double deviation = PairValue(series, k) - mean;
        squares += deviation * deviation;
    }
    // Population standard deviation of the last 120 values; the variation is sd/mean*100, so a
    // mean of 50 with sd 5 gives 10.
    const double deviation = std::sqrt(squares / kRankWindow);
    // A mean of 0 has no variation coefficient: the cell stays empty.
    const std::string variation = mean == 0 ? std::string() : RoundedText(deviation / mean * 100);
    const double last = PairValue(series, n - 1);
    return {RoundedText(last - PairValue(series, n - 1 - kRankSpan)), variation, RoundedText(last)};
}

std::vector<std::string> SizePart(std::string_view json) {
    const JsonDocument size = Parsed(json);
    // Only a document with exactly two top-level members is read; anything else gives the empty
    // form.
    if (size.CountAt("") != 2) {
        return Empty(2);
    }
    // The series holds the last five quarter-ends, oldest first: the change
    // over the year compares the newest size with the oldest one, and the
    // newest entry's "mom" is the change over its quarter.
    const int points = size.CountAt("series");
    if (points < 2) {
        return Empty(2);
    }
    const std::string newest = "series" + Index(points - 1);
    const double first = NumberOf(size.TextAt("series[0].y"));
    const double last = NumberOf(size.TextAt(newest + ".y"));
    // Percent change over the series: first 10 and last 12 give 20.
    const std::string change = first == 0 ? std::string() : RoundedText((last - first) / first * 100);
    return {change, RoundedIfPresent(size, newest + ".mom")};
}

std::vector<std::string> HoldersPart(std::string_view json) {
    const JsonDocument holders = Parsed(json);
    if (holders.CountAt("") != 2) {
        return Empty(3);
    }
    // The fourth data element of series 1, 0 and 2, in that order.
    return {holders.TextAt("series[1].data[3]"), holders.TextAt("series[0].data[3]"),
            holders.TextAt("series[2].data[3]")};
}

std::vector<std::string> EvaluationPart(std::string_view json) {
    const JsonDocument evaluation = Parsed(json);
    if (evaluation.CountAt("") == 0) {
        return Empty(6);
    }
    std::vector<std::string> fields;
    // Five scores, then their average "avr": six fields.
    for (int k = 0; k < 5; ++k) {
        fields.push_back(evaluation.TextAt("data" + Index(k)));
    }
    fields.push_back(evaluation.TextAt("avr"));
    return fields;
}

std::vector<std::string> ManagerPart(std::string_view json) {
    const JsonDocument managers = Parsed(json);
    const int n = managers.CountAt("");
    if (n == 0) {
        return Empty(12);
    }
    std::vector<std::string> fields;
    // Only the first manager is read; the field after its details is the number of managers.
    for (int k = 0; k < 5; ++k) {
        fields.push_back(managers.TextAt("[0].power.data" + Index(k)));
    }
    fields.push_back(managers.TextAt("[0].power.avr"));
    fields.push_back(managers.TextAt("[0].name"));
    fields.push_back(managers.TextAt("[0].workTime"));
    for (int k = 0; k < 3; ++k) {
        fields.push_back(managers.TextAt("[0].profit.series[0].data" + Index(k) + ".y"));
    }
    fields.push_back(std::to_string(n));
    return fields;
}

ProfileFields FieldsOfScript(std::string_view script, std::vector<std::string>* missingStatements) {
    const std::vector<NamedStatement> statements = NamedStatements(script);
    // Money fund only when the "ishb" statement reads exactly "true"; an absent statement counts
    // as false.
    const bool moneyFund = StatementValue(statements, "ishb").value_or("") == "true";
    std::vector<std::optional<std::string>> values;
    for (const std::string_view variable : kPartVariables) {
        values.push_back(StatementValue(statements, variable));
        if (missingStatements != nullptr && !values.back() && !(moneyFund && MoneyFundLacks(variable))) {
            missingStatements->emplace_back(variable);
        }
    }
    ProfileFields fields;
    std::size_t next = 0;
    // Copies each part's fields into consecutive slots, so the order of the take calls below fixes
    // the column order.
    const auto take = [&fields, &next](const std::vector<std::string>& part) {
        for (const std::string& field : part) {
            fields[next++] = field;
        }
    };
    // A missing statement is read as no value at all: every part then gives
    // its empty form.
    take(PositionPart(values[0].value_or("")));
    take(RankPart(values[1].value_or("")));
    take(SizePart(values[2].value_or("")));
    take(HoldersPart(values[3].value_or("")));
    take(EvaluationPart(values[4].value_or("")));
    take(ManagerPart(values[5].value_or("")));
    return fields;
}

std::string RecordText(const ProfileFields& fields) {
    std::string record;
    // Fields joined by commas, empty ones included: {"a","","b"} gives "a,,b".
    for (std::size_t k = 0; k < fields.size(); ++k) {
        if (k > 0) {
            record += ',';
        }
        record += fields[k];
    }
    return record;
}

std::string Timestamp() {
    // The time in UTC+8 is moved back three months, then written as epoch seconds with "000"
    // appended.
    constexpr int kBeijingOffsetSeconds = 8 * 3600;
    const QDateTime beijing = QDateTime::currentDateTimeUtc().toOffsetFromUtc(kBeijingOffsetSeconds);
    return std::to_string(beijing.addMonths(-3).toSecsSinceEpoch()) + "000";
}

std::string ScriptUrl(std::string_view baseUrl, std::string_view code) {
    return std::string(baseUrl) + "/pingzhongdata/" + std::string(code) + ".js?rt=" + Timestamp();
}

ProfileFields FetchFields(ServiceReader& reader, std::string_view baseUrl, std::string_view code,
                          std::vector<std::string>* missingStatements) {
    const std::string script = reader.GetText(ScriptUrl(baseUrl, code), "utf-8");
    // The rate is remembered per code as a side effect before the fields are read, even when the
    // fields come out empty.
    if (const std::optional<double> rate = PurchaseRates::DiscountedRateOfScript(script)) {
        PurchaseRates::Remember(code, *rate);
    }
    return FieldsOfScript(script, missingStatements);
}

std::string Fetch(ServiceReader& reader, std::string_view baseUrl, std::string_view code,
                  std::vector<std::string>* missingStatements) {
    return RecordText(FetchFields(reader, baseUrl, code, missingStatements));
}

std::string MissingStatementsNotice(const std::vector<std::string>& variables) {
    std::string names;
    for (const std::string& variable : variables) {
        // A name already present in the joined text is skipped, so each statement name appears
        // once, joined by "、".
        if (names.find(variable) == std::string::npos) {
            names += names.empty() ? "" : "、";
            names += variable;
        }
    }
    return std::string(kProfileScriptErrorText) + "：档案脚本缺少 " + names + "，对应的列留空。";
}

} // namespace fs::EastmoneyProfile
