#pragma once

#include "analysis/ChartCanvas.h"

#include <string>
#include <string_view>
#include <vector>

namespace fs {

// How many ratings of one class a stock got on each date.
struct RatingChart {
    // The five classes of the chart's radio buttons, 1 to 5 (买入级, 增持 A,
    // 谨慎增持, 中性, 减持); 0 is none.
    static constexpr int kClassCount = 5;
    static bool IsOfClass(std::string_view word, int chartClass);

    struct Series {
        std::vector<int> counts;
        std::vector<std::string> labels; // dates, ascending as texts
    };
    struct Rating {
        std::string date;
        std::string word;
    };
    // The dates of the ratings of the class, sorted byte-wise, each date
    // once with its number of ratings.
    static Series SeriesOf(const std::vector<Rating>& ratings, int chartClass);

    // Clears the canvas and draws the counts over their labels; an empty
    // series leaves the canvas empty, without axes.
    static void Draw(ChartCanvas& canvas, const std::vector<int>& counts,
                     const std::vector<std::string>& labels);
};

} // namespace fs
