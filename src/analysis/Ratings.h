#pragma once

#include <QDate>

#include <array>
#include <string>
#include <string_view>
#include <vector>

// Analyst ratings of one stock and the score made of them.
namespace fs {

struct RatingEntry {
    std::string stockName;  // STOCKSNAME
    std::string stockCode;  // STOCKCODE
    std::string broker;     // ZQGS
    std::string date;       // DECLAREDATE
    std::string rating;     // RATING, the rating word
    std::string researcher; // RESEARCHER
    int group = 0;          // from 0, as the answer groups them
    int index = 0;          // from 0 within the group
};

// The entries of a rating answer (an array of groups, each an array of
// entries), group by group. The answer is read as data; anything else gives
// none. `isArray`, when given, tells whether the answer was an array at all
// (an empty one is a stock no broker covers; anything else a failed query).
std::vector<RatingEntry> ParseRatings(std::string_view answer, bool* isArray = nullptr);

// POSTs the rating query of a stock to the stock data service; the answer
// text, empty on failure or for a code that is not a plain stock code.
std::string FetchRatingAnswer(std::string_view stockCode);

// Today's date as the server-time service says it (Beijing time); the local
// clock's Beijing date when the service gives no readable Date header.
QDate RatingToday();

// The six classes the score sorts rating words into, in table order.
enum class RatingClass { Buy, Add, Cautious, Neutral, Reduce, Sell };
inline constexpr int kRatingClassCount = 6;
bool IsRatingOfClass(std::string_view word, RatingClass ratingClass);

// The eight count boxes of the rating page (买入, 强烈推荐, 推荐, 增持,
// 谨慎…, 中性…, 减持, 卖出): each word counts in every box it matches.
std::array<int, 8> RatingBoxCounts(const std::vector<RatingEntry>& entries);
// The boxes' labels, as the page shows them.
const std::array<std::string_view, 8>& RatingBoxLabels();

// The user's points per class and the influence window (the group
// "评级系数" of the algorithm page).
struct RatingPoints {
    std::array<double, kRatingClassCount> points{100, 50, -5, -15, -40, -100};
    int days = 100;
};

struct RatingScore {
    double score = 0;    // rounded to 2 places
    std::string monitor; // the lines of the monitor box, CR LF ended
};

// The score of a stock's ratings on `today`. Ratings are weighted by age,
// points and class frequency; the sum is scaled by a coefficient from the
// most recent rating. A stock without ratings scores 0.
RatingScore ScoreRatings(const std::vector<RatingEntry>& entries, QDate today, const RatingPoints& points);

// The date of a DECLAREDATE text ("2024-03-01", "2024-03-01 00:00:00",
// "2024/3/1", "20240301"); 1899-12-30 for a text without one.
QDate RatingDateOf(std::string_view text);

} // namespace fs
