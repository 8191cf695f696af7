#pragma once

#include "analysis/ChartCanvas.h"

#include <string>
#include <string_view>
#include <vector>

namespace fs {

// A fund's last net values and their moving averages.
struct TrendChart {
    static constexpr int kValueCount = 180;

    // The net-value history answer of the fund site for a fund code; empty
    // on failure or for a code that is not a plain fund code.
    static std::string FetchAnswer(std::string_view fundCode);

    // The last values of a history answer (a script assignment of an array
    // of [date, value] entries, read as data): 180 values, where value i is
    // entry N - 180 + i of the N entries, 0 outside the array. So the last
    // value is always 0 and a short history starts with zeros.
    static std::vector<double> ValuesOf(std::string_view answer);

    // One series scaled to the canvas between its own min and max: points
    // in `pointColour`, the joining lines and texts as the axes leave them.
    static void DrawSeries(ChartCanvas& canvas, const std::vector<double>& values, ChartColour pointColour,
                           ChartColour textColour);

    // The 5, 15, 45 and 135 value averages, each in its own colour.
    static void DrawAverages(ChartCanvas& canvas, const std::vector<double>& values);

    // The series and its averages, drawn over what the canvas shows.
    static void Draw(ChartCanvas& canvas, const std::vector<double>& values);
};

// Value i is the mean of values i-p+1 … i rounded to 5 places; 0 for the
// first p-1 values and for a period below 1.
std::vector<double> MovingAverage(const std::vector<double>& values, int period);

} // namespace fs
