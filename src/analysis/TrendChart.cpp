/*
 * Fetches a fund's net-value history, a script file that assigns an array of [date, value] pairs,
 * and keeps only the assigned value. SeriesOf right-aligns the last entries into kValueCount
 * values with their first and last dates. Draw plots the values in the first trend line's colour
 * with white texts, then DrawAverages overlays one moving average for each kTrendLines entry with
 * a positive period.
 */
#include "analysis/TrendChart.h"

#include "lists/SafeLinks.h"
#include "platform/ServiceAddresses.h"
#include "toolkit/Encoding.h"
#include "toolkit/HttpClient.h"
#include "toolkit/NumberText.h"
#include "toolkit/ScriptJson.h"
#include "toolkit/TextHelpers.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace fs {

namespace {

// "20261112" as 2026-11-12; any other text as it is.
std::string DateText(std::string text) {
    if (text.size() == 8 && IsAllDigits(text)) {
        // The later insert comes first so position 4 is still right: "20261112" becomes
        // "202611-12", then "2026-11-12".
        text.insert(6, "-");
        text.insert(4, "-");
    }
    return text;
}

} // namespace

std::string TrendChart::FetchAnswer(std::string_view fundCode) {
    const std::string_view code = TrimmedCode(fundCode);
    if (!IsPlainFundCode(code)) {
        return {};
    }
    return HttpClient::FetchText(
        ServiceUrl(service::kFundSite, "/" + PercentEncoded(code) + "/json/jsondwjz.json"));
}

std::vector<double> TrendChart::ValuesOf(std::string_view answer) {
    return SeriesOf(answer).values;
}

TrendSeries TrendChart::SeriesOf(std::string_view answer) {
    const int equals = FindTextFrom(answer, "=");
    // An answer without "=" is parsed whole.
    std::string text = DropFirstChars(answer, equals < 0 ? 0 : equals);
    // Some copies of the file end the assignment with ";", which a script
    // engine takes in its stride; the value is what counts.
    while (!text.empty() &&
           (text.back() == ';' || std::isspace(static_cast<unsigned char>(text.back())) != 0)) {
        text.pop_back();
    }
    ScriptJson json;
    // An answer that does not parse gives zero entries, and so all-zero values and no dates.
    const int count = json.Parse(text) ? json.CountAt() : 0;
    TrendSeries series;
    series.entries = count;
    series.values.assign(kValueCount, 0.0);
    for (int i = 1; i <= kValueCount; ++i) {
        // i runs 1 to kValueCount over the positions count − kValueCount + 1 to count. With 5
        // entries and a kValueCount of 3, these are 3, 4 and 5; 5 is out of range, so the values
        // are {v3, v4, 0}. Fewer entries than kValueCount leave zeros in front.
        const int position = count - kValueCount + i;
        if (position >= 0 && position < count) {
            series.values[static_cast<std::size_t>(i - 1)] =
                NumberOf(json.ItemAt(position).ItemAt(1).ToText());
        }
    }
    if (count > 0) {
        // The last value (one past the last entry) is never drawn.
        const auto dateAt = [&json](int position) {
            return DateText(json.TextAt("[" + std::to_string(position) + "][0]"));
        };
        // The date of the first kept entry, at position 0 when there are fewer entries than
        // kValueCount.
        series.firstDate = dateAt(std::max(count - kValueCount + 1, 0));
        series.lastDate = dateAt(count - 1);
    }
    return series;
}

void TrendChart::DrawSeries(ChartCanvas& canvas, const std::vector<double>& values, ChartColour pointColour,
                            ChartColour textColour, TrendTexts* texts) {
    const int n = static_cast<int>(values.size());
    const double w = canvas.Width();
    const double h = canvas.Height();
    canvas.SetTextColour(textColour);
    canvas.SetLineColour(textColour);
    canvas.SetFillColour(textColour);

    // `min` is the smallest positive value, starting from the first value when it is positive and
    // otherwise staying 0, so zero padding never becomes the floor.
    double min = n > 0 && GreaterThan(values.front(), 0) ? values.front() : 0;
    double max = 0;
    for (const double v : values) {
        if (GreaterThan(v, max)) {
            max = v;
        }
        if (GreaterThan(v, 0) && GreaterThan(min, v)) {
            min = v;
        }
    }
    ChartAxes(canvas);

    const double axisY = 0.9 * h;
    // Adding 0.1 keeps the span above zero when every value is equal.
    const double span = max - min + 0.1;
    const auto y = [&](double v) { return axisY - axisY * (v - min) / span; };
    // Unlike the rating chart, the width is split into n steps.
    const double step = n > 0 ? std::floor(0.96 * w / n) : 0;
    const auto x = [&](int k) { return 0.02 * w + (k - 1) * step; };
    const auto v = [&](int k) { return values[static_cast<std::size_t>(k - 1)]; };

    const auto write = [&](double x, double y, const std::string& text, TrendTexts::Repeat repeat) {
        if (texts != nullptr) {
            texts->Write(canvas, ChartPixel(x), ChartPixel(y), text, repeat);
        } else {
            canvas.DrawText(ChartPixel(x), ChartPixel(y), text);
        }
    };
    write(0.02 * w - 10, y(max), FormatNumber(max), TrendTexts::Repeat::Again);
    write(0.96 * w, axisY, FormatNumber(n), TrendTexts::Repeat::Once);
    // The last value is never drawn. A value within kTolerance of zero is skipped, so padding and
    // the unfilled start of an average leave gaps, and segments are drawn only up to point n − 1.
    for (int k = 1; k <= n - 1; ++k) {
        if (std::fabs(v(k)) <= kTolerance) {
            continue;
        }
        if (k < n - 1) {
            canvas.DrawLine(ChartPixel(x(k)), ChartPixel(y(v(k))), ChartPixel(x(k + 1)),
                            ChartPixel(y(v(k + 1))));
        }
        canvas.SetPixel(ChartPixel(x(k)), ChartPixel(y(v(k))), pointColour);
    }
}

void TrendChart::DrawAverages(ChartCanvas& canvas, const std::vector<double>& values, TrendTexts* texts) {
    for (const TrendLine& line : kTrendLines) {
        // A line with period 0 or less gets no average.
        if (line.period > 0) {
            DrawSeries(canvas, MovingAverage(values, line.period), line.colour, line.colour, texts);
        }
    }
}

void TrendChart::Draw(ChartCanvas& canvas, const std::vector<double>& values, TrendTexts& texts) {
    DrawSeries(canvas, values, kTrendLines[0].colour, kChartWhite, &texts);
    DrawAverages(canvas, values, &texts);
}

void TrendChart::Draw(ChartCanvas& canvas, const std::vector<double>& values) {
    // A TrendTexts that lasts only for this one drawing.
    TrendTexts texts;
    Draw(canvas, values, texts);
}

std::string TrendNotFoundNotice(std::string_view code) {
    return "代码  " + std::string(code) + "  的基金，没有查到净值走势，图上没有画新的线。";
}

std::vector<double> MovingAverage(const std::vector<double>& values, int period) {
    std::vector<double> averages(values.size(), 0.0);
    // A period below 1 gives all zeros, which DrawSeries does not draw.
    if (period < 1) {
        return averages;
    }
    const auto p = static_cast<std::size_t>(period);
    // Average i covers values[i − p + 1 … i], and the first p − 1 stay 0. For p = 3 and {1, 2, 3,
    // 4} the result is {0, 0, 2, 3}.
    for (std::size_t i = p - 1; i < values.size(); ++i) {
        double sum = 0;
        for (std::size_t j = i + 1 - p; j <= i; ++j) {
            sum += values[j];
        }
        // Rounded to five places; adding 0.0 turns a −0 into 0.
        averages[i] = std::round(sum / period * 100000.0) / 100000.0 + 0.0;
    }
    return averages;
}

} // namespace fs
