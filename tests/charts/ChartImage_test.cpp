/*
 * Draws the rating and trend charts on an ImageCanvas of the window's size and reads the pixels
 * back, checking axes, point markers, joining lines, dotted drop lines and text areas against
 * coordinates worked out by hand. RatingChart::SeriesOf is checked on its own, turning rating
 * records into the per-date counts that RatingChart::Draw takes. TrendChart is checked both
 * through DrawSeries for one line and through Draw, whose drawings pile up on a canvas that is not
 * cleared, with a shared TrendTexts keeping every text box apart. The last test pins
 * ImageCanvas::ToRgb's byte order, which every colour comparison here relies on.
 */
#include "analysis/RatingChart.h"
#include "analysis/TrendChart.h"
#include "charts/ImageCanvas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The charts drawn on the window's 610 x 216 canvas and read back pixel by
// pixel.
namespace fs {
namespace {

// All coordinates below assume this 610 x 216 canvas; the PNG test in the command-line tests
// expects the same size.
constexpr int kW = 610;
constexpr int kH = 216;
// Untouched pixels keep the canvas background, so "equals kBlack" means "nothing drawn here".
const QRgb kBlack = ImageCanvas::kBackground;
const QRgb kWhite = ImageCanvas::ToRgb(kChartWhite);
const QRgb kRed = ImageCanvas::ToRgb(kChartRed);

// Reads one pixel of the canvas image; x and y must lie inside the canvas.
QRgb At(const ImageCanvas& canvas, int x, int y) {
    return canvas.image().pixel(x, y);
}

// Pixels of that colour inside the rectangle [x1, x2] x [y1, y2].
int CountIn(const ImageCanvas& canvas, int x1, int y1, int x2, int y2, QRgb colour) {
    int count = 0;
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) {
            // The comparison adds 1 for a matching pixel and 0 otherwise.
            count += At(canvas, x, y) == colour;
        }
    }
    return count;
}

// Checks a five-pixel cross around a point: its centre, one pixel above, one on each side and a
// second pixel to the left. The pixels to the right and below are skipped because text and the
// drop line may paint over them.
void ExpectMarker(const ImageCanvas& canvas, int x, int y) {
    // (x + 2, y) lies under the count text, (x, y + 1) under the drop line.
    for (const auto& [dx, dy] : {std::pair{0, 0}, {0, -1}, {-1, 0}, {1, 0}, {-2, 0}}) {
        EXPECT_EQ(At(canvas, x + dx, y + dy), kRed)
            << "marker of (" << x << "," << y << ") at " << dx << "," << dy;
    }
}

// The horizontal axis must be unbroken at y 194 from x 13 to 597 and stop at 598. The vertical
// axis at x 12 is sampled every seventh row from 12 down to 193 and must stop at y 11.
void ExpectAxes(const ImageCanvas& canvas) {
    for (int x = 13; x <= 597; ++x) {
        // ASSERT_EQ returns from this helper at the first gap, so one broken axis reports a single
        // failure instead of hundreds.
        ASSERT_EQ(At(canvas, x, 194) == kBlack, false) << "horizontal axis at x " << x;
    }
    EXPECT_EQ(At(canvas, 598, 194), kBlack);
    for (int y = 12; y < 194; y += 7) {
        EXPECT_NE(At(canvas, 12, y), kBlack) << "vertical axis at y " << y;
    }
    EXPECT_EQ(At(canvas, 12, 11), kBlack);
}

// With max 3 and the single-date formula, y = 194.4 - 194.4 * v / (3 + 1): the value 2 gives 97.2,
// 1 gives 145.8 and 3 gives 48.6, truncated to 97, 145 and 48.
TEST(RatingChartImage, ThreeDatesOfTheWorkedExample) {
    ImageCanvas canvas(kW, kH);
    RatingChart::Draw(canvas, {2, 1, 3}, {"2024-01-05", "2024-02-10", "2024-03-01"});
    ExpectAxes(canvas);
    // s = 146: points at x 12, 158, 304 and y 97, 145, 48.
    ExpectMarker(canvas, 158, 145);
    ExpectMarker(canvas, 304, 48);
    // The first point sits on the vertical axis at x 12, so the full cross is not checked; only
    // its centre and a pixel two to the right must be red.
    EXPECT_EQ(At(canvas, 12, 97), kRed);
    EXPECT_EQ(At(canvas, 14, 97), kRed);
    // The lines between the points.
    EXPECT_GT(CountIn(canvas, 85, 119, 85, 123, kWhite), 0);
    EXPECT_GT(CountIn(canvas, 231, 94, 231, 99, kWhite), 0);
    // Dotted drop lines from one below the point to 0.94H = 203.
    EXPECT_EQ(At(canvas, 158, 146), kWhite);
    EXPECT_EQ(At(canvas, 158, 147), kBlack);
    EXPECT_EQ(At(canvas, 158, 202), kWhite);
    EXPECT_EQ(At(canvas, 304, 49), kWhite);
    EXPECT_EQ(At(canvas, 304, 203), kWhite);
    EXPECT_EQ(At(canvas, 304, 205), kBlack);
    // Texts: max "3" at (2, 48), the count "3" at (585, 194), the bottom labels
    // of points 1 and 2 at y 198, L1 above point 1, L3 above point 3.
    EXPECT_GT(CountIn(canvas, 2, 48, 11, 62, kWhite), 3);
    EXPECT_GT(CountIn(canvas, 585, 196, 609, 210, kWhite), 3);
    EXPECT_GT(CountIn(canvas, 12, 198, 80, 215, kWhite), 20);
    EXPECT_GT(CountIn(canvas, 158, 198, 226, 215, kWhite), 20);
    EXPECT_EQ(CountIn(canvas, 305, 198, 380, 215, kWhite), 0) << "the last point has no bottom label";
    EXPECT_GT(CountIn(canvas, 13, 82, 80, 94, kWhite), 20);
    EXPECT_GT(CountIn(canvas, 305, 33, 372, 45, kWhite), 20);
}

TEST(RatingChartImage, ASingleDateStandsOneStepRightOfTheAxis) {
    ImageCanvas canvas(kW, kH);
    RatingChart::Draw(canvas, {4}, {"2024-03-01"});
    ExpectAxes(canvas);
    ExpectMarker(canvas, 304, 38); // y = 194.4 - 194.4 * 4 / 5
    EXPECT_NE(At(canvas, 12, 38), kRed);
    EXPECT_GT(CountIn(canvas, 304, 23, 372, 35, kWhite), 20);
}

// After a full drawing, an empty series must turn every pixel back to the background, so Draw
// clears the canvas before drawing anything.
TEST(RatingChartImage, AnEmptySeriesLeavesTheCanvasCleared) {
    ImageCanvas canvas(kW, kH);
    RatingChart::Draw(canvas, {2, 1, 3}, {"a", "b", "c"});
    RatingChart::Draw(canvas, {}, {});
    EXPECT_EQ(CountIn(canvas, 0, 0, kW - 1, kH - 1, kBlack), kW * kH);
}

TEST(RatingChartImage, LongSeriesWriteEveryQthLabel) {
    // 30 dates of 10 bytes: s = 18, q = floor(31 * 11 * 10 / 18 / 30) = 6.
    std::vector<int> counts(30, 1);
    std::vector<std::string> labels;
    for (int d = 1; d <= 30; ++d) {
        // Pads the day to two digits so that every label is ten bytes, as the q formula above
        // assumes.
        labels.push_back("2024-01-" + std::string(d < 10 ? "0" : "") + std::to_string(d));
    }
    ImageCanvas canvas(kW, kH);
    RatingChart::Draw(canvas, counts, labels);
    // Just right of point k's dotted drop line.
    const auto labelAt = [&](int k) {
        // Point k stands at 12 + (k - 1) * 18; the label is looked for in a narrow strip just
        // right of its drop line.
        const int x = 12 + (k - 1) * 18;
        return CountIn(canvas, x + 1, 199, x + 5, 212, kWhite);
    };
    // With q = 6, points 6 and 12 get bottom labels while point 5, which is not a multiple of 6,
    // gets none.
    EXPECT_GT(labelAt(6), 0);
    EXPECT_GT(labelAt(12), 0);
    EXPECT_EQ(labelAt(1), 0) << "point 1's label stands above it only";
    EXPECT_EQ(labelAt(5), 0);
}

// The expected series show how records map to classes: class 1 counts both 买入 and 强烈推荐, so
// 2024-03-01 counts 2. Class 2 takes 推荐 and 增持, class 3 谨慎增持, class 4 持有 and class 5 卖出 and 减持.
// Dates come out in ascending text order whatever order the records arrive in, and class 0 yields
// an empty series.
TEST(RatingChartSeries, DatesOfTheClassCountedInTextOrder) {
    const std::vector<RatingChart::Rating> ratings = {
        {"2024-03-01", "强烈推荐"}, {"2024-01-05", "买入"}, {"2024-03-01", "买入"},
        {"2024-02-10", "推荐"},     {"2024-02-11", "增持"}, {"2024-02-12", "谨慎增持"},
        {"2024-02-13", "卖出"},     {"2024-02-14", "减持"}, {"2024-02-15", "持有"}};
    const RatingChart::Series buy = RatingChart::SeriesOf(ratings, 1);
    EXPECT_EQ(buy.labels, (std::vector<std::string>{"2024-01-05", "2024-03-01"}));
    EXPECT_EQ(buy.counts, (std::vector<int>{1, 2}));
    EXPECT_EQ(RatingChart::SeriesOf(ratings, 2).labels,
              (std::vector<std::string>{"2024-02-10", "2024-02-11"}))
        << "强烈推荐 does not start with 推荐";
    EXPECT_EQ(RatingChart::SeriesOf(ratings, 3).counts, (std::vector<int>{1}));
    EXPECT_EQ(RatingChart::SeriesOf(ratings, 4).labels, (std::vector<std::string>{"2024-02-15"}));
    EXPECT_EQ(RatingChart::SeriesOf(ratings, 5).counts, (std::vector<int>{1, 1}));
    EXPECT_TRUE(RatingChart::SeriesOf(ratings, 0).labels.empty()) << "no radio button selected";
}

// The first two values fix the minimum and maximum; every other value is the midpoint, so its
// points form a flat row at one y.
std::vector<double> NetValues() {
    // 179 values between 1.5 and 2.0 and the trailing 0 the answer gives.
    std::vector<double> values(180, 1.75);
    values[0] = 1.5;
    values[1] = 2.0;
    values[179] = 0;
    return values;
}

// Point k stands at x 12 + (k - 1) * 3. With the minimum 1.5 and span 0.6 (max - min + 0.1), y =
// 194.4 - 194.4 * (v - 1.5) / 0.6: 2.0 gives 32.4 and 1.75 gives 113.4.
TEST(TrendChartImage, NetValuesBetweenTheirMinAndMax) {
    ImageCanvas canvas(kW, kH);
    TrendChart::DrawSeries(canvas, NetValues(), kChartRed, kChartWhite);
    ExpectAxes(canvas);
    // s = 3; span 0.6: 1.5 on the axis at y 194, 2.0 at y 32, 1.75 at y 113.
    EXPECT_EQ(At(canvas, 12, 194), kRed);
    EXPECT_EQ(At(canvas, 15, 32), kRed);
    EXPECT_EQ(At(canvas, 18, 113), kRed);
    // Point 179 stands at 12 + 178 * 3 = 546, the last point drawn.
    EXPECT_EQ(At(canvas, 546, 113), kRed) << "point 179";
    // The steep segment from (12, 194) to (15, 32) crosses row 86 at x 13 or 14.
    EXPECT_GT(CountIn(canvas, 13, 86, 14, 86, kWhite), 0) << "joined by white lines";
    // Point 180, the trailing 0, would stand at x 549; nothing red may appear from x 547 on above
    // the axis.
    EXPECT_EQ(CountIn(canvas, 547, 0, 609, 190, kRed), 0) << "the last value is never drawn";
    EXPECT_EQ(CountIn(canvas, 547, 114, 552, 190, kWhite), 0) << "nor the segment into it";
    EXPECT_GT(CountIn(canvas, 2, 32, 40, 46, kWhite), 5) << "max text";
}

// A five-value moving average leaves its first four entries at zero. These are not drawn, so x 12
// to 23 (points 1 to 4 and the gap before point 5) stay free of the line colour. Because the
// series holds zeros, its minimum is 0 and the scale starts there.
TEST(TrendChartImage, AveragesSkipTheirLeadingZerosAndScaleFromZero) {
    std::vector<double> values(180);
    for (std::size_t i = 0; i < 179; ++i) {
        values[i] = 1.0 + static_cast<double>(i) / 179.0;
    }
    const std::vector<double> average = MovingAverage(values, 5);
    ImageCanvas canvas(kW, kH);
    TrendChart::DrawSeries(canvas, average, kChartDarkRed, kChartDarkRed);
    const QRgb dark = ImageCanvas::ToRgb(kChartDarkRed);
    for (int x = 12; x <= 23; ++x) {
        // Rows from 194 down are left out because the axis occupies row 194.
        EXPECT_EQ(CountIn(canvas, x, 25, x, 193, dark), 0) << "no point for the leading zeros at x " << x;
    }
    // Point 5 of min 0: y = 194.4 - 194.4 * v5 / (max + 0.1).
    double max = 0;
    for (const double v : average) {
        max = std::max(max, v);
    }
    // The same truncation the chart applies, with span max - 0 + 0.1; point 5 stands at x 12 + 4 *
    // 3 = 24.
    const int y5 = static_cast<int>(194.4 - 194.4 * average[4] / (max + 0.1));
    EXPECT_EQ(At(canvas, 24, y5), dark);
}

TEST(TrendChartImage, QueriesPileUpOnTheCanvas) {
    ImageCanvas canvas(kW, kH);
    // Draw does not clear the canvas, so a second query draws over the first one.
    TrendChart::Draw(canvas, NetValues());
    std::vector<double> other(180, 0);
    other[100] = 3;
    other[101] = 1;
    TrendChart::Draw(canvas, other);
    // Point 60 of the first drawing stands at 12 + 59 * 3 = 189 with the midpoint's y 113.
    EXPECT_EQ(At(canvas, 189, 113), kRed) << "the first drawing stays (point 60)";
    // Point 101 of the second stands at 12 + 100 * 3 = 312; with min 0 and max 3, y = 194.4 -
    // 194.4 * 3 / 3.1 = 6.27, truncated to 6.
    EXPECT_EQ(At(canvas, 312, 6), kRed) << "point 101 of the second";
}

TEST(TrendChartImage, AnEmptyAnswerShowsAxesAndTheTwoTexts) {
    ImageCanvas canvas(kW, kH);
    // ValuesOf on an empty answer still yields a series whose count text reads 180, while no
    // points are drawn.
    TrendChart::Draw(canvas, TrendChart::ValuesOf(""));
    ExpectAxes(canvas);
    // The box from x 585 to 609 and y 196 to 210 holds 25 * 15 pixels; more than three of them
    // must be something other than background.
    EXPECT_GT(25 * 15 - CountIn(canvas, 585, 196, 609, 210, kBlack), 3) << "the count 180";
    EXPECT_EQ(CountIn(canvas, 13, 0, 609, 193, kRed), 0);
}

// The maxima of the five lines lie close together; two funds drawn over
// each other write ten. Each text gets a place of its own, in its own colour,
// while the lines stay where they are.
TEST(TrendChartImage, TextsOfEveryLineAndEveryFundStayApart) {
    ImageCanvas spread(kW, kH);
    // One TrendTexts shared by both Draw calls collects every text box, so the second fund's texts
    // are placed around the first fund's.
    TrendTexts texts;
    TrendChart::Draw(spread, NetValues(), texts);
    std::vector<double> other = NetValues();
    for (double& value : other) {
        // Each positive value is raised by 0.01 so that the second fund's maxima land close to the
        // first's; the trailing 0 stays 0.
        value = value > 0 ? value + 0.01 : 0;
    }
    TrendChart::Draw(spread, other, texts);
    const std::vector<TrendTexts::Box>& boxes = texts.Boxes();
    ASSERT_EQ(boxes.size(), 11u) << "five maxima a fund, one count";
    for (std::size_t k = 0; k < boxes.size(); ++k) {
        EXPECT_GE(boxes[k].x, 0);
        EXPECT_LE(boxes[k].y + boxes[k].height, kH);
        for (std::size_t later = k + 1; later < boxes.size(); ++later) {
            EXPECT_FALSE(boxes[k].Overlaps(boxes[later])) << boxes[k].text << " and " << boxes[later].text;
        }
    }
    // Each maximum shows in its line's colour inside its own box.
    for (std::size_t k = 0; k < boxes.size(); ++k) {
        if (boxes[k].text == "180") {
            continue;
        }
        const int line = static_cast<int>(k < 6 ? (k == 0 ? 0 : k - 1) : (k - 6));
        const QRgb colour = ImageCanvas::ToRgb(line == 0 ? kChartWhite : kTrendLines[line].colour);
        EXPECT_GT(CountIn(spread, boxes[k].x, boxes[k].y, boxes[k].x + boxes[k].width - 1,
                          boxes[k].y + boxes[k].height - 1, colour),
                  3)
            << "text " << k << " " << boxes[k].text;
    }
    // The lines are where the chart's rules put them.
    ImageCanvas plain(kW, kH);
    TrendChart::DrawSeries(plain, NetValues(), kChartRed, kChartWhite);
    // Moving the texts must not move the lines: the first fund's point 2 and point 179 are where a
    // plain DrawSeries puts them.
    EXPECT_EQ(At(spread, 15, 32), kRed);
    EXPECT_EQ(At(spread, 546, 113), At(plain, 546, 113));
}

// ToRgb reads the low byte as red, the middle byte as green and the high byte as blue, so 0xFF0000
// is pure blue.
TEST(ImageCanvasColours, WindowsOrderIsBlueGreenRed) {
    EXPECT_EQ(ImageCanvas::ToRgb(0xFF), qRgb(255, 0, 0));
    EXPECT_EQ(ImageCanvas::ToRgb(0xFF0000), qRgb(0, 0, 255));
    EXPECT_EQ(ImageCanvas::ToRgb(0x80), qRgb(128, 0, 0));
    EXPECT_EQ(ImageCanvas::ToRgb(0xFFFF), qRgb(255, 255, 0));
}

} // namespace
} // namespace fs
