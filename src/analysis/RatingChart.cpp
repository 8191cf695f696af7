/*
 * Turns a stock's ratings into per-date counts for one chart class and draws them as a line chart
 * with markers, values and date labels. SeriesOf filters with IsOfClass, which maps the chart's
 * classes 1 to 5 onto the score's RatingClass tests. Draw then scales the heights to the largest
 * count and spaces the points evenly across the canvas width.
 */
#include "analysis/RatingChart.h"

#include "analysis/Ratings.h"
#include "toolkit/Encoding.h"
#include "toolkit/NumberText.h"

#include <algorithm>
#include <cmath>

namespace fs {

namespace {

void Marker(ChartCanvas& canvas, int x, int y) {
    // Seven red pixels: the centre, its four neighbours, and one more pixel two to the left and
    // two to the right.
    constexpr int kOffsets[7][2] = {{0, 0}, {0, -1}, {-1, 0}, {0, 1}, {1, 0}, {-2, 0}, {2, 0}};
    for (const auto& offset : kOffsets) {
        canvas.SetPixel(x + offset[0], y + offset[1], kChartRed);
    }
}

void DropLine(ChartCanvas& canvas, double x, double y, double bottom) {
    canvas.SetLineStyle(ChartLineStyle::Dotted);
    // Starts one pixel below the point so the dotted line does not cover the marker; the style is
    // set back to Solid afterwards so later lines in Draw are not dotted.
    canvas.DrawLine(ChartPixel(x), ChartPixel(y + 1), ChartPixel(x), ChartPixel(bottom));
    canvas.SetLineStyle(ChartLineStyle::Solid);
}

} // namespace

// The chart's classes are the score's, with 减持 and 卖出 drawn as one.
bool RatingChart::IsOfClass(std::string_view word, int chartClass) {
    // Any other number, 0 included, matches no word, so SeriesOf gives an empty series for it.
    switch (chartClass) {
    case 1:
        return IsRatingOfClass(word, RatingClass::Buy);
    case 2:
        return IsRatingOfClass(word, RatingClass::Add);
    case 3:
        return IsRatingOfClass(word, RatingClass::Cautious);
    case 4:
        return IsRatingOfClass(word, RatingClass::Neutral);
    case 5:
        return IsRatingOfClass(word, RatingClass::Reduce) || IsRatingOfClass(word, RatingClass::Sell);
    default:
        return false;
    }
}

RatingChart::Series RatingChart::SeriesOf(const std::vector<Rating>& ratings, int chartClass) {
    std::vector<std::string> dates;
    for (const Rating& rating : ratings) {
        if (IsOfClass(rating.word, chartClass)) {
            dates.push_back(rating.date);
        }
    }
    // Sorting puts equal dates next to each other. Byte order is date order only when every date
    // is written the same way, for example "2024-03-01".
    std::sort(dates.begin(), dates.end());
    Series series;
    for (const std::string& date : dates) {
        // Run-length count: dates {"a", "a", "b"} give labels {"a", "b"} and counts {2, 1}.
        if (series.labels.empty() || series.labels.back() != date) {
            series.labels.push_back(date);
            series.counts.push_back(0);
        }
        ++series.counts.back();
    }
    return series;
}

void RatingChart::Draw(ChartCanvas& canvas, const std::vector<int>& counts,
                       const std::vector<std::string>& labels) {
    canvas.Clear();
    canvas.SetTextColour(kChartWhite);
    const double w = canvas.Width();
    const double h = canvas.Height();
    // Only as many points as the shorter vector has.
    const int n = static_cast<int>(std::min(counts.size(), labels.size()));
    if (n == 0) {
        return;
    }
    double max = 0;
    for (int k = 0; k < n; ++k) {
        // `max` starts at 0, so counts that are all 0 or less leave it at 0.
        if (GreaterThan(counts[static_cast<std::size_t>(k)], max)) {
            max = counts[static_cast<std::size_t>(k)];
        }
    }
    ChartAxes(canvas);

    const double axisY = 0.9 * h;
    // Dividing by max + 1 keeps the tallest point below the top. With h = 200 (axisY = 180) and
    // max = 4, a count of 4 sits at 180 − 180·4/5 = 36.
    const auto y = [&](double v) { return axisY - axisY * v / (max + 1); };
    // The width is split into n + 1 steps. With w = 500 and n = 4, step = floor(480/5) = 96, so
    // x(1) = 10 and x(4) = 298.
    const int step = ChartPixel(std::floor(0.96 * w / (n + 1)));
    const auto x = [&](int k) { return 0.02 * w + (k - 1) * step; };
    // `c`, `label` and `x` are 1-based, as the loop below counts k.
    const auto c = [&](int k) { return counts[static_cast<std::size_t>(k - 1)]; };
    const auto label = [&](int k) -> const std::string& { return labels[static_cast<std::size_t>(k - 1)]; };
    const double bottomLabelY = 0.92 * h;
    const double dropBottom = 0.94 * h;

    canvas.DrawText(ChartPixel(0.02 * w - 10), ChartPixel(y(max)), FormatNumber(max));
    canvas.DrawText(ChartPixel(0.96 * w), ChartPixel(axisY), FormatNumber(n));

    // A single point is drawn one step in from the left, at x(2)'s place, with its date written
    // above it.
    if (n == 1) {
        const double px = 0.02 * w + step;
        const double py = y(c(1));
        Marker(canvas, ChartPixel(px), ChartPixel(py));
        canvas.DrawText(ChartPixel(px + 2), ChartPixel(py - 2), FormatNumber(c(1)));
        canvas.DrawText(ChartPixel(px), ChartPixel(py - 15), label(1));
        return;
    }
    // Each pass draws the segment from point k to point k + 1, and then point k's marker, value
    // and drop line.
    for (int k = 1; k <= n - 1; ++k) {
        canvas.DrawLine(ChartPixel(x(k)), ChartPixel(y(c(k))), ChartPixel(x(k + 1)), ChartPixel(y(c(k + 1))));
        Marker(canvas, ChartPixel(x(k)), ChartPixel(y(c(k))));
        canvas.DrawText(ChartPixel(x(k) + 2), ChartPixel(y(c(k)) - 2), FormatNumber(c(k)));
        DropLine(canvas, x(k), y(c(k)), dropBottom);

        // How many steps one label needs, at 10 pixels per GBK byte.
        const double width = static_cast<double>(GbkWidth(label(k) + " "));
        // `q` estimates how many steps one label needs. For an 11-byte label, n = 4 and step = 96:
        // floor(5·11·10/96/4) = floor(1.43) = 1. A step of 0 gives HUGE_VAL.
        const double q = step > 0 ? std::floor((n + 1) * width * 10 / step / n) : HUGE_VAL;
        // For the example q = 1, this test is 0 > 4 and fails, so the first and last dates go
        // above their points and every k gets a bottom label.
        if (q - 1 > n) {
            canvas.DrawText(ChartPixel(x(k)), ChartPixel(bottomLabelY), label(k));
            continue;
        }
        if (k == 1) {
            canvas.DrawText(ChartPixel(x(1)), ChartPixel(y(c(1)) - 15), label(1));
        }
        if (k == n - 1) {
            canvas.DrawText(ChartPixel(x(n)), ChartPixel(y(c(n)) - 15), label(n));
            canvas.DrawText(ChartPixel(x(n) + 2), ChartPixel(y(c(n)) - 2), FormatNumber(c(n)));
            Marker(canvas, ChartPixel(x(n)), ChartPixel(y(c(n))));
            DropLine(canvas, x(n), y(c(n)), dropBottom);
        }
        // Bottom labels go only at every q-th point, for example k = 3, 6, … when q = 3. The q !=
        // 0 test keeps fmod from dividing by zero.
        if (q != 0 && std::fmod(k, q) == 0) {
            canvas.DrawText(ChartPixel(x(k)), ChartPixel(bottomLabelY), label(k));
        }
    }
}

} // namespace fs
