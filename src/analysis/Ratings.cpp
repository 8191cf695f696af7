/*
 * Fetches a stock's analyst ratings, parses them into RatingEntry rows, sorts the rating words
 * into classes by substring tests, and turns them into a score. ScoreRatings weights each entry by
 * its age within the user's window, its class's points and how often that class occurs. It then
 * scales the sum by a coefficient taken from the class and age of the latest rating, writing a
 * monitor line per entry. RatingToday gives the day that ages are counted to, RatingDateOf reads
 * the dates, and RatingBoxCounts serves the rating page's count boxes.
 */
#include "analysis/Ratings.h"

#include "lists/SafeLinks.h"
#include "platform/ServiceAddresses.h"
#include "toolkit/HttpClient.h"
#include "toolkit/NumberText.h"
#include "toolkit/ScriptJson.h"

#include <QDateTime>

#include <cctype>
#include <cmath>
#include <initializer_list>

namespace fs {

namespace {

// Used only when the server time cannot be read: UTC plus eight hours gives the Beijing date.
constexpr int kBeijingOffsetSeconds = 8 * 3600;

// Matches compare raw bytes, so the Chinese parts match the UTF-8 text of the word.
bool Contains(std::string_view word, std::initializer_list<std::string_view> parts) {
    for (const std::string_view part : parts) {
        if (word.find(part) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

bool StartsWith(std::string_view word, std::initializer_list<std::string_view> parts) {
    for (const std::string_view part : parts) {
        // substr clamps to the word's length, so a word shorter than the part just fails to match.
        if (word.substr(0, part.size()) == part) {
            return true;
        }
    }
    return false;
}

// The K in n/K + 1 below: a class's per-rating value grows with its count n, and more slowly for
// Buy and Add (200) than for the rest (100).
constexpr double kClassK[kRatingClassCount] = {200, 200, 100, 100, 100, 100};
constexpr RatingClass kClasses[kRatingClassCount] = {RatingClass::Buy,      RatingClass::Add,
                                                     RatingClass::Cautious, RatingClass::Neutral,
                                                     RatingClass::Reduce,   RatingClass::Sell};

// The class that decides the coefficient: the last match in table order,
// where "add" also takes any word containing 推荐.
int CoefficientClass(std::string_view word) {
    // -1 when no class matches. Example: "强烈推荐" matches Buy (index 0) and also Add through its 推荐,
    // so the last match, 1, wins; "谨慎推荐" matches Add and Cautious and gets 2.
    int found = -1;
    for (int c = 0; c < kRatingClassCount; ++c) {
        const bool match = kClasses[c] == RatingClass::Add
                               ? Contains(word, {"推荐"}) || StartsWith(word, {"增持"})
                               : IsRatingOfClass(word, kClasses[c]);
        if (match) {
            found = c;
        }
    }
    return found;
}

double Coefficient(int ratingClass, double a) {
    switch (ratingClass) {
    case 0:
        // Here `a` is the age in days. At a = 0 the test is 0 < 1.2, giving 1.2. At a = 10 it is
        // 10 < 1.1, which fails, giving 1.2 − 10/80 = 1.075. In the case below, a = 10 gives 1.2 −
        // 10/100 = 1.1.
        return LessThan(a, 1.2 - a / 100) ? 1.2 - a / 100 : 1.2 - a / 80;
    case 1:
        return LessThan(a, 1.2 - a / 80) ? 1.2 - a / 80 : 1.2 - a / 100;
    case 2:
        return 1.2 - a / 150;
    case 3:
        return 1.2 - a / 300;
    case 4:
        return 1.2 - a / 500;
    case 5:
        return 1.2 - a / 1000;
    default:
        return a; // a word of no class
    }
}

std::string Round2(double value) {
    // Adding 0.0 turns a rounded −0 into 0, so "-0" is never printed.
    return FormatNumber(std::round(value * 100.0) / 100.0 + 0.0);
}

} // namespace

std::vector<RatingEntry> ParseRatings(std::string_view answer, bool* isArray) {
    ScriptJson json;
    std::vector<RatingEntry> entries;
    // The answer counts as an array only if it parses and its root text begins with '['; a JSON
    // object or an empty answer gives no entries.
    const bool parsed = json.Parse(answer) && json.TextAt("", true).starts_with('[');
    if (isArray != nullptr) {
        *isArray = parsed;
    }
    if (!parsed) {
        return entries;
    }
    // The root is an array of groups, addressed as "[0]", "[1]" and so on; each group's items are
    // the entries.
    const int groups = json.CountAt();
    for (int g = 0; g < groups; ++g) {
        const std::string group = "[" + std::to_string(g) + "]";
        const int count = json.CountAt(group);
        for (int e = 0; e < count; ++e) {
            const ScriptJson item = json.ItemAt(e, group);
            // The order follows RatingEntry's fields; `g` and `e` are stored from 0, and the
            // monitor adds 1 to both.
            entries.push_back({item.TextAt("STOCKSNAME"), item.TextAt("STOCKCODE"), item.TextAt("ZQGS"),
                               item.TextAt("DECLAREDATE"), item.TextAt("RATING"), item.TextAt("RESEARCHER"),
                               g, e});
        }
    }
    return entries;
}

std::string FetchRatingAnswer(std::string_view stockCode) {
    // A code that fails the check makes no request; its empty answer then parses as "not an
    // array".
    const std::string_view code = TrimmedCode(stockCode);
    if (!IsPlainStockCode(code)) {
        return {};
    }
    RequestOptions options;
    options.method = kMethodPost;
    options.bodyText = "stockcode=" + PercentEncoded(code) + "&time=6&type=getRatingReport";
    return HttpClient::FetchText(ServiceUrl(service::kStockRating, "/ajax/ratingReport.php"), options);
}

QDate RatingToday() {
    const QDateTime server = HttpClient::ServerTime(ServiceBaseUrl(service::kServerTime));
    // When the server's time is valid its date is used as it stands.
    if (server.isValid()) {
        return server.date();
    }
    return QDateTime::currentDateTimeUtc().addSecs(kBeijingOffsetSeconds).date();
}

bool IsRatingOfClass(std::string_view word, RatingClass ratingClass) {
    switch (ratingClass) {
    case RatingClass::Buy:
        // Unlike CoefficientClass, Add here needs the word to start with 推荐 or 增持, so "强烈推荐" is
        // Buy only.
        return Contains(word, {"买入", "强烈推荐", "强推"});
    case RatingClass::Add:
        return StartsWith(word, {"推荐", "增持"});
    case RatingClass::Cautious:
        return Contains(word, {"谨慎", "优于大市"});
    case RatingClass::Neutral:
        return Contains(word, {"中性", "持有", "审慎"});
    case RatingClass::Reduce:
        return Contains(word, {"减持"});
    case RatingClass::Sell:
        return Contains(word, {"卖出"});
    }
    return false;
}

std::array<int, 8> RatingBoxCounts(const std::vector<RatingEntry>& entries) {
    std::array<int, 8> counts{};
    for (const RatingEntry& entry : entries) {
        const std::string_view word = entry.rating;
        // Each box is tested on its own, so one word can count in several boxes; "谨慎推荐" counts
        // only in box 4, since it does not start with 推荐.
        counts[0] += Contains(word, {"买入"});
        counts[1] += Contains(word, {"强烈推荐", "强推"});
        counts[2] += StartsWith(word, {"推荐"});
        counts[3] += StartsWith(word, {"增持"});
        counts[4] += Contains(word, {"谨慎", "优于大市"});
        counts[5] += Contains(word, {"中性", "持有", "审慎"});
        counts[6] += Contains(word, {"减持"});
        counts[7] += Contains(word, {"卖出"});
    }
    return counts;
}

const std::array<std::string_view, 8>& RatingBoxLabels() {
    static const std::array<std::string_view, 8> labels{
        "买入：",           "强烈推荐：", "推荐：", "增持：", "谨慎推荐/谨慎增持/优于大市：",
        "中性/持有/审慎：", "减持：",     "卖出："};
    return labels;
}

QDate RatingDateOf(std::string_view text) {
    int parts[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    int part = 0;
    std::size_t i = 0;
    // Leading whitespace is skipped before the first number.
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])) != 0) {
        ++i;
    }
    for (; i < text.size() && part < 3; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            // At most nine digits are kept per part so the int cannot overflow; extra digits are
            // still counted, so the length tests below reject the text.
            if (digits[part] < 9) {
                parts[part] = parts[part] * 10 + (c - '0');
            }
            ++digits[part];
        } else if ((c == '-' || c == '/' || c == '.') && digits[part] > 0) {
            ++part;
        } else {
            break;
        }
    }
    QDate date;
    // One 8-digit run with no second number: "20240301" is split arithmetically into 2024, 3 and
    // 1.
    if (digits[0] == 8 && digits[1] == 0) {
        date = QDate(parts[0] / 10000, parts[0] / 100 % 100, parts[0] % 100);
    } else if (digits[0] == 4 && digits[1] > 0 && digits[2] > 0) {
        date = QDate(parts[0], parts[1], parts[2]);
    }
    // QDate rejects impossible days such as 2024-02-30. Such a text is dated 1899-12-30, so its
    // entry is far older than any window and gets the minimum weight.
    return date.isValid() ? date : QDate(1899, 12, 30);
}

RatingScore ScoreRatings(const std::vector<RatingEntry>& entries, QDate today, const RatingPoints& points) {
    RatingScore result;
    const double days = points.days;

    std::array<int, kRatingClassCount> counts{};
    const RatingEntry* latest = nullptr;
    QDate latestDate;
    for (const RatingEntry& entry : entries) {
        for (int c = 0; c < kRatingClassCount; ++c) {
            // A word adds to every class it matches, so counts can add up to more than the number
            // of entries.
            counts[static_cast<std::size_t>(c)] += IsRatingOfClass(entry.rating, kClasses[c]);
        }
        const QDate date = RatingDateOf(entry.date);
        // Strictly later wins, so among equal dates the first entry in the list is kept.
        if (latest == nullptr || date > latestDate) {
            latest = &entry;
            latestDate = date;
        }
    }
    std::string countText;
    for (int& count : counts) {
        // A class is divided by only for entries that match it, so its count is then at least 1;
        // this clamp changes only the 1s shown in countText.
        count = count == 0 ? 1 : count;
        countText += FormatNumber(count) + ",";
    }

    double total = 0;
    for (const RatingEntry& entry : entries) {
        const qint64 age = RatingDateOf(entry.date).daysTo(today);
        // The age weight shrinks in a straight line and bottoms out at 1/days. With days = 100:
        // age 20 gives 0.8, scaled to 8; age 150 gives 0.01, scaled to 0.1. A future date gives
        // more than 1.
        double f = AtLeast(static_cast<double>(age), days) ? 1 / days : 1 - static_cast<double>(age) / days;
        f *= 10;
        double value = 0;
        for (int c = 0; c < kRatingClassCount; ++c) {
            // `value` is reassigned, not added to, so a word of several classes takes the value of
            // the last one in table order.
            if (IsRatingOfClass(entry.rating, kClasses[c])) {
                const double n = counts[static_cast<std::size_t>(c)];
                // Example: Buy with 100 points, n = 3 and f = 8 gives 8·100/3·(3/200 + 1) =
                // 266.67·1.015 ≈ 270.67.
                value = f * points.points[static_cast<std::size_t>(c)] / n * (n / kClassK[c] + 1);
            }
        }
        total += value;
        result.monitor += "单项分值：" + Round2(value) + "-" + entry.rating +
                          "-p:" + std::to_string(entry.group + 1) + "-o" + std::to_string(entry.index + 1) +
                          "-系数:" + Round2(f) + "-评级次数:" + countText +
                          "-日期相差天数:" + std::to_string(age) + "\r\n";
    }

    double m = 0;
    if (latest != nullptr) {
        const qint64 a = latestDate.daysTo(today);
        result.monitor +=
            "最近评级天数是： " + std::to_string(a) + " 天前，是 " + latest->rating + " 评级\r\n";
        // `m` comes from the class and age of the newest rating, as Coefficient and
        // CoefficientClass compute it.
        m = Coefficient(CoefficientClass(latest->rating), static_cast<double>(a));
        result.monitor += "max系数是： " + FormatNumber(m) + "\r\n";
    }
    // A positive sum is multiplied by `m` and any other sum is divided by it: 270.67 with m = 1.2
    // gives 324.8, and −50 with m = 1.1 gives about −45.45.
    const double score = GreaterThan(total, 0) ? total * m : total / m;
    // Without ratings the division is 0 ÷ 0: such a stock scores nothing.
    result.score = std::isfinite(score) ? std::round(score * 100.0) / 100.0 + 0.0 : 0.0;
    return result;
}

} // namespace fs
