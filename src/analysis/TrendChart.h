#pragma once

#include "analysis/ChartCanvas.h"
#include "analysis/TrendTexts.h"

#include <string>
#include <string_view>
#include <vector>

namespace fs {

// One line of the trend chart: the net values (period 0) or an average.
struct TrendLine {
    int period;
    ChartColour colour; // of its points (and of its lines and texts, but the net values' are white)
};
inline constexpr TrendLine kTrendLines[] = {
    {0, kChartRed}, {5, kChartDarkRed}, {15, kChartYellow}, {45, kChartGreen}, {135, kChartBlue}};

// What a history answer gives the chart.
struct TrendSeries {
    std::vector<double> values; // TrendChart::ValuesOf
    int entries = 0;            // entries of the answer; 0 when it held none or did not parse
    // The dates of the first and the last value drawn, as YYYY-MM-DD when
    // the answer wrote YYYYMMDD.
    std::string firstDate;
    std::string lastDate;
};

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
    // The values with the answer's entry count and the dates they span.
    static TrendSeries SeriesOf(std::string_view answer);

    // One series scaled to the canvas between its own min and max: points
    // in `pointColour`, the joining lines and texts as the axes leave them.
    // With `texts`, the max and count texts go where no text written before
    // is (see TrendTexts); the lines and points stay where they are.
    static void DrawSeries(ChartCanvas& canvas, const std::vector<double>& values, ChartColour pointColour,
                           ChartColour textColour, TrendTexts* texts = nullptr);

    // The 5, 15, 45 and 135 value averages, each in its own colour.
    static void DrawAverages(ChartCanvas& canvas, const std::vector<double>& values,
                             TrendTexts* texts = nullptr);

    // The series and its averages, drawn over what the canvas shows, their
    // texts kept apart from each other and from those in `texts`.
    static void Draw(ChartCanvas& canvas, const std::vector<double>& values, TrendTexts& texts);
    // The same on a canvas that holds no texts yet.
    static void Draw(ChartCanvas& canvas, const std::vector<double>& values);
};

// The notice for a code whose history the fund site does not give (an
// unknown code, or no answer): nothing is drawn.
std::string TrendNotFoundNotice(std::string_view code);

// Value i is the mean of values i-p+1 … i rounded to 5 places; 0 for the
// first p-1 values and for a period below 1.
std::vector<double> MovingAverage(const std::vector<double>& values, int period);

} // namespace fs
