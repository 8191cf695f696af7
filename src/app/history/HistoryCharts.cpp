/*
 * Paints four QWidget charts with QPainter. The first is a two-panel line chart of rank and
 * composite over days. The others are signed bars, a band of best to worst ranks with a marker,
 * and cumulative-return lines of several series. The helpers in the anonymous namespace choose
 * round axis steps, carve a plot rectangle out of a panel, map point indices to x positions, and
 * place date labels so that none overlap. Setters store the data and call update(), and all
 * drawing happens in paintEvent. dayLabels and labels compute the same placed texts that painting
 * uses, so they can be queried without painting.
 */
#include "history/HistoryCharts.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <utility>

namespace fs::gui {

namespace {

// kMargin is the gap around every chart and to the right of each plot. kAxisWidth is the strip
// left of a plot that holds the axis labels.
constexpr int kMargin = 12;
constexpr int kAxisWidth = 56;

QColor GridColour() {
    return QColor(0xdd, 0xdd, 0xdd);
}

// Up to `count` round steps between low and high, for axis labels.
QVector<double> AxisSteps(double low, double high, int count) {
    QVector<double> steps;
    // Equal or reversed bounds, and NaN, give only the low value as a single step.
    if (!(high > low)) {
        steps.push_back(low);
        return steps;
    }
    // Worked example: low 0, high 37, count 4 gives raw 9.25 and magnitude 1. Factors 1, 2 and 5
    // fall short and 10 is chosen, giving steps 0, 10, 20, 30. Since raw is always below ten times
    // its magnitude, factor 10 always ends the search.
    const double raw = (high - low) / std::max(count, 1);
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    double step = magnitude;
    for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
        step = factor * magnitude;
        if (step >= raw) {
            break;
        }
    }
    // The steps start at the first multiple of step at or above low. The small tolerance keeps
    // high itself when repeated additions land a hair past it.
    for (double value = std::ceil(low / step) * step; value <= high + step * 1e-9; value += step) {
        steps.push_back(value);
    }
    return steps;
}

// The line through the values, value k at (xOf(k), yOf(value)).
template <typename XOf, typename YOf>
QPainterPath LineThrough(const QVector<double>& values, const XOf& xOf, const YOf& yOf) {
    QPainterPath line;
    // An empty vector gives an empty path. The first point starts the path and every later point
    // extends it.
    for (int k = 0; k < values.size(); ++k) {
        const QPointF point(xOf(k), yOf(values[k]));
        if (k == 0) {
            line.moveTo(point);
        } else {
            line.lineTo(point);
        }
    }
    return line;
}

void DrawEmpty(QPainter& painter, const QRect& area, const QString& text) {
    painter.setPen(Qt::gray);
    painter.drawText(area, Qt::AlignCenter, text);
}

// Room under a panel's plot for its date labels.
constexpr int kDayRoom = 20;

QRect PlotOf(const QRect& panel) {
    // The 22 pixels above the plot are left for the panel's title line.
    return QRect(panel.left() + kAxisWidth, panel.top() + 22, panel.width() - kAxisWidth - kMargin,
                 panel.height() - 22 - kDayRoom);
}

bool PlotIsUsable(const QRect& plot) {
    // Anything smaller is skipped: no axes, labels or line are drawn.
    return plot.width() >= 10 && plot.height() >= 10;
}

// Where point `index` of `count` lies across the plot.
double XOf(const QRect& plot, int index, int count) {
    // A single point sits at the centre; otherwise the first and last points lie on the plot's
    // edges. With width 300 and count 4, x is left, left+100, left+200 and left+300.
    return count == 1 ? plot.center().x()
                      : plot.left() + index * plot.width() / static_cast<double>(count - 1);
}

// The date labels under a plot: the last day always, the first and those
// between whenever they fit beside the labels already placed. Each label is
// as wide as the widest date plus a gap, so no two ever touch, and stays
// within the chart's area.
QVector<PlacedText> DayLabelsUnder(const QRect& plot, const QRect& area, const QStringList& days,
                                   const QFontMetrics& metrics) {
    const int count = static_cast<int>(days.size());
    QVector<PlacedText> placed;
    if (count == 0 || !PlotIsUsable(plot)) {
        return placed;
    }
    int widest = 0;
    for (const QString& day : days) {
        widest = std::max(widest, metrics.horizontalAdvance(day));
    }
    // Every label gets the same width, the widest date plus 10 pixels, so the overlap checks below
    // need only compare edges.
    const double width = widest + 10.0;
    const double height = std::max(18, metrics.height());
    const auto rectOf = [&](int k) {
        // The label is clamped so that one near either end stays inside the area even when its
        // point lies close to the edge.
        const double left = std::clamp(XOf(plot, k, count) - width / 2, static_cast<double>(area.left()),
                                       area.left() + area.width() - width);
        return QRectF(left, plot.bottom() + 2, width, height);
    };
    // The last label is fixed first. Earlier labels are tried left to right, and the loop stops at
    // the first one that would reach into the last label.
    const QRectF last = rectOf(count - 1);
    for (int k = 0; k + 1 < count; ++k) {
        const QRectF here = rectOf(k);
        if (here.right() > last.left()) {
            break;
        }
        // A label that overlaps the one placed before it is skipped, not moved. With labels 60
        // wide and points 40 apart, every other date is kept.
        if (placed.isEmpty() || here.left() >= placed.back().rect.right()) {
            placed.push_back({here, days[k], Qt::darkGray});
        }
    }
    placed.push_back({last, days[count - 1], Qt::darkGray});
    return placed;
}

QVector<PlacedText> DayLabelsOf(const QRect& panel, const QStringList& days, const QFontMetrics& metrics) {
    return DayLabelsUnder(PlotOf(panel), panel, days, metrics);
}

void DrawDayLabels(QPainter& painter, const QVector<PlacedText>& labels) {
    for (const PlacedText& label : labels) {
        painter.setPen(label.colour);
        painter.drawText(label.rect, Qt::AlignCenter, label.text);
    }
}

// One line panel: values over the days, optionally upside down (ranks).
void DrawLinePanel(QPainter& painter, const QRect& area, const QString& title, const QVector<double>& values,
                   const QStringList& days, const QColor& colour, bool inverted) {
    painter.setPen(Qt::black);
    painter.drawText(area.left(), area.top(), area.width(), 18, Qt::AlignLeft | Qt::AlignVCenter, title);
    const QRect plot = PlotOf(area);
    if (values.isEmpty() || !PlotIsUsable(plot)) {
        return;
    }
    double low = *std::min_element(values.begin(), values.end());
    double high = *std::max_element(values.begin(), values.end());
    // A nearly flat series is widened to a range at least two units wide, so ranks all equal to 5
    // become 4..6 before padding.
    if (high - low < 1) {
        low -= 1;
        high += 1;
    }
    // 8% of the range is added each way to keep points off the frame, turning 4..6 into
    // 3.84..6.16.
    const double pad = (high - low) * 0.08;
    low -= pad;
    high += pad;
    if (inverted) {
        // On the inverted panel the low bound is raised to at least 0.5, which can only trim the
        // padding on that side.
        low = std::max(low, 0.5);
    }
    const auto yOf = [&](double value) {
        const double share = (value - low) / (high - low);
        // Inverted panels put low at the top, so smaller values are drawn higher.
        return inverted ? plot.top() + share * plot.height() : plot.bottom() - share * plot.height();
    };
    const int count = static_cast<int>(values.size());
    const auto xOf = [&](int index) { return XOf(plot, index, count); };
    painter.setPen(GridColour());
    painter.drawRect(plot);
    // Axis labels use 'g' with six significant digits. Grid lines are drawn in the light colour
    // and the text in dark grey.
    for (const double step : AxisSteps(low, high, 4)) {
        const double y = yOf(step);
        painter.setPen(GridColour());
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(Qt::darkGray);
        painter.drawText(QRectF(area.left(), y - 9, kAxisWidth - 6, 18), Qt::AlignRight | Qt::AlignVCenter,
                         QString::number(step, 'g', 6));
    }
    // The date labels are painted before the line and dots, so those draw on top where they meet.
    DrawDayLabels(painter, DayLabelsOf(area, days, painter.fontMetrics()));
    painter.setPen(QPen(colour, 2));
    painter.drawPath(LineThrough(values, xOf, yOf));
    // The brush fills only the dots and is cleared afterwards, so later shapes are not filled.
    painter.setBrush(colour);
    for (int k = 0; k < values.size(); ++k) {
        painter.drawEllipse(QPointF(xOf(k), yOf(values[k])), 3, 3);
    }
    painter.setBrush(Qt::NoBrush);
    // The latest value, written at the end of the line.
    painter.setPen(colour.darker(130));
    const QPointF last(xOf(count - 1), yOf(values.back()));
    // The latest value's text sits just above and to the left of its point, right-aligned.
    painter.drawText(QRectF(last.x() - 60, last.y() - 22, 56, 18), Qt::AlignRight | Qt::AlignVCenter,
                     QString::number(values.back(), 'g', 8));
}

// A bar's name broken after its "-" ("半年-", "一年"), for a narrow bar.
QStringList NameLines(const QString& name) {
    const qsizetype dash = name.indexOf(QLatin1Char('-'));
    // A name without a dash, or with the dash first or last, stays on one line. Otherwise the dash
    // ends the first line.
    if (dash <= 0 || dash + 1 >= name.size()) {
        return {name};
    }
    return {name.left(dash + 1), name.mid(dash + 1)};
}

// The two panels of the rank history: ranks on top, composites below.
std::pair<QRect, QRect> HistoryPanels(const QRect& area) {
    // With an odd height, the extra pixel goes to the lower panel.
    const int half = area.height() / 2;
    return {QRect(area.left(), area.top(), area.width(), half),
            QRect(area.left(), area.top() + half, area.width(), area.height() - half)};
}

} // namespace

QColor RiseColour() {
    return QColor(0xd9, 0x30, 0x26);
}

QColor FallColour() {
    return QColor(0x1a, 0x9b, 0x4b);
}

RankHistoryChart::RankHistoryChart(QWidget* parent) : QWidget(parent) {
    setMinimumSize(480, 280);
}

void RankHistoryChart::setPoints(QVector<Point> points) {
    points_ = std::move(points);
    update();
}

QVector<PlacedText> RankHistoryChart::dayLabels() const {
    QStringList days;
    for (const Point& point : points_) {
        days.push_back(point.day);
    }
    // This repeats paintEvent's margins and panel split, so the labels it returns are the ones
    // actually drawn, top panel first.
    const QRect area = rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
    const auto [top, bottom] = HistoryPanels(area);
    return DayLabelsOf(top, days, fontMetrics()) + DayLabelsOf(bottom, days, fontMetrics());
}

void RankHistoryChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), Qt::white);
    const QRect area = rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
    if (points_.isEmpty()) {
        DrawEmpty(painter, area,
                  QStringLiteral("存档里还没有这只基金：每次下载后，当天排名靠前的基金会被存档。"));
        return;
    }
    QVector<double> ranks;
    QVector<double> composites;
    QStringList days;
    for (const Point& point : points_) {
        ranks.push_back(point.rank);
        composites.push_back(point.composite);
        days.push_back(point.day);
    }
    const auto [top, bottom] = HistoryPanels(area);
    // The rank panel is inverted, so smaller ranks are drawn higher.
    DrawLinePanel(painter, top, QStringLiteral("排名（越高越好）"), ranks, days, QColor(0x2f, 0x6f, 0xc0),
                  true);
    DrawLinePanel(painter, bottom, QStringLiteral("综合得分"), composites, days, RiseColour(), false);
}

SignedBarChart::SignedBarChart(QWidget* parent) : QWidget(parent) {
    setMinimumSize(300, 220);
}

QSize SignedBarChart::legibleSize() const {
    // The width at which nothing is cut is the widest title line, or else each bar's slot is sized
    // to its widest value or name part plus 6 pixels.
    const QFontMetrics metrics = fontMetrics();
    int width = 300;
    for (const QString& line : title_.split(QLatin1Char('\n'))) {
        width = std::max(width, metrics.horizontalAdvance(line) + 2 * kMargin);
    }
    int slot = 0;
    for (const Bar& bar : bars_) {
        slot = std::max(slot, metrics.horizontalAdvance(QString::number(bar.value, 'g', 6)));
        for (const QString& part : NameLines(bar.label)) {
            slot = std::max(slot, metrics.horizontalAdvance(part));
        }
    }
    // Five bars whose widest text is 40 need 5 × 46 + 24 = 254 pixels, so the 300 floor wins.
    width = std::max(width, static_cast<int>(bars_.size()) * (slot + 6) + 2 * kMargin);
    return {width, minimumHeight()};
}

void SignedBarChart::setBars(QVector<Bar> bars) {
    bars_ = std::move(bars);
    update();
}

// Where the bars and their texts go at the chart's current size.
struct SignedBarChart::Layout {
    QRectF plot;
    double low = 0;
    double high = 1; // never equal to low
    double slot = 0;
    QVector<PlacedText> texts; // the title, then the value and the name of every bar

    double yOf(double value) const { return plot.bottom() - (value - low) / (high - low) * plot.height(); }
    double centreOf(int bar) const { return plot.left() + slot * (bar + 0.5); }
};

SignedBarChart::Layout SignedBarChart::layout() const {
    Layout layout;
    const QRect area = rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
    const QFontMetrics metrics = fontMetrics();
    // How far apart lines of Chinese text stand: the fallback font that
    // draws the characters may be taller than the widget's own.
    const int line = std::max(
        metrics.lineSpacing(),
        (metrics.boundingRect(QRect(0, 0, 1000, 1000), 0, QStringLiteral("周\n周")).height() + 1) / 2);
    // The title box holds two lines.
    const int titleHeight = 2 * line + 2;
    layout.texts.push_back({QRectF(area.left(), area.top(), area.width(), titleHeight), title_, Qt::black});
    // With no bars only the title is placed, and low and high keep 0 and 1.
    if (bars_.isEmpty()) {
        return layout;
    }
    // high starts at 0 and low at 0, so the zero line is always in range; values 3 and 7 give
    // 0..7, and −2 and 5 give −2..5.
    double high = 0;
    for (const Bar& bar : bars_) {
        high = std::max(high, bar.value);
        layout.low = std::min(layout.low, bar.value);
    }
    // When every value is zero, high is set to 1 so yOf never divides by zero.
    layout.high = high - layout.low > 0 ? high : 1;
    // Each bar gets an equal share of the full width.
    layout.slot = area.width() / static_cast<double>(bars_.size());
    // A name too wide for its bar's share goes on two lines.
    QStringList names;
    int nameLines = 1;
    for (const Bar& bar : bars_) {
        QString name = bar.label;
        // Only names wider than their slot minus the two free pixels are split, and NameLines may
        // still return them whole.
        if (metrics.horizontalAdvance(name) > layout.slot - 2) {
            const QStringList lines = NameLines(name);
            name = lines.join(QLatin1Char('\n'));
            nameLines = std::max(nameLines, static_cast<int>(lines.size()));
        }
        names.push_back(name);
    }
    // Every name box is as tall as the tallest name, so all names line up.
    const int nameHeight = nameLines * line + 2;
    // A negative bar's value sits below it: keep that line free of the names.
    const int belowRoom = layout.low < 0 ? line + 2 : 0;
    // Above the plot sit the title and one line for the value of a positive bar.
    const double plotTop = area.top() + titleHeight + line + 6;
    const double plotBottom = area.top() + area.height() - nameHeight - belowRoom - 4;
    // The plot is at least one pixel tall, so yOf stays finite on a tiny widget.
    layout.plot = QRectF(area.left(), plotTop, area.width(), std::max(plotBottom - plotTop, 1.0));
    const double zero = layout.yOf(0);
    for (int k = 0; k < bars_.size(); ++k) {
        const double value = bars_[k].value;
        const double centre = layout.centreOf(k);
        const double top = std::min(zero, layout.yOf(value));
        // A zero bar still gets one pixel, matching the bar painted for it.
        const double height = std::max(std::abs(layout.yOf(value) - zero), 1.0);
        // A positive value sits above its bar, and a negative one below it in the belowRoom line.
        const double valueTop = value >= 0 ? top - line - 1 : top + height + 1;
        // A pixel kept free on either side, so that neighbours never touch.
        const double left = centre - layout.slot / 2 + 1;
        const double width = layout.slot - 2;
        layout.texts.push_back(
            {QRectF(left, valueTop, width, line), QString::number(value, 'g', 6), Qt::black});
        layout.texts.push_back(
            {QRectF(left, layout.plot.bottom() + belowRoom + 4, width, nameHeight), names[k], Qt::darkGray});
    }
    return layout;
}

// This returns exactly the texts that paintEvent draws, computed at the current size.
QVector<PlacedText> SignedBarChart::labels() const {
    return layout().texts;
}

void SignedBarChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), Qt::white);
    const Layout layout = this->layout();
    const double zero = layout.yOf(0);
    for (int k = 0; k < bars_.size(); ++k) {
        const Bar& bar = bars_[k];
        // Bars take 60% of their slot, capped at 48 pixels, and are centred in it.
        const double width = std::min(layout.slot * 0.6, 48.0);
        const double top = std::min(zero, layout.yOf(bar.value));
        const double height = std::max(std::abs(layout.yOf(bar.value) - zero), 1.0);
        // against_ paints every bar in the falling colour whatever its sign; otherwise the sign
        // picks the colour.
        const QColor colour = against_ ? FallColour() : bar.value >= 0 ? RiseColour() : FallColour();
        painter.fillRect(QRectF(layout.centreOf(k) - width / 2, top, width, height), colour);
    }
    for (int k = 0; k < layout.texts.size(); ++k) {
        const PlacedText& text = layout.texts[k];
        painter.setPen(text.colour);
        // The title reads from the left; the bars' texts are centred on them.
        painter.drawText(text.rect, k == 0 ? Qt::AlignLeft | Qt::AlignTop : Qt::AlignCenter, text.text);
    }
    // The zero line is drawn last, over the bars, and only when there are bars.
    if (!bars_.isEmpty()) {
        painter.setPen(QPen(Qt::gray, 1));
        painter.drawLine(QPointF(layout.plot.left(), zero), QPointF(layout.plot.right(), zero));
    }
}

RankBandChart::RankBandChart(QWidget* parent) : QWidget(parent) {
    // Room for the title, the band and the line of places under it.
    setMinimumSize(480, 126);
}

void RankBandChart::setBand(int best, int median, int worst, int place, int marketSize) {
    best_ = best;
    median_ = median;
    worst_ = worst;
    place_ = place;
    marketSize_ = marketSize;
    // Setting a band clears any message, so the band is what paintEvent draws.
    message_.clear();
    update();
}

void RankBandChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), Qt::white);
    const QRect area = rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
    painter.setPen(Qt::black);
    painter.drawText(area.left(), area.top(), area.width(), 18, Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("排名区间：每个权重在 ±10% 内随机变动 200 次时，这只基金的名次"));
    // A message, or a place of zero or less, replaces the band with the centred message under the
    // title.
    if (!message_.isEmpty() || place_ <= 0) {
        DrawEmpty(painter, area.adjusted(0, 20, 0, 0), message_);
        return;
    }
    // The axis runs from place 1 to a little beyond the worst rank seen.
    const int last = std::max({worst_, place_, 10}) + std::max(2, (worst_ - best_) / 4);
    const QRect line(area.left() + 20, area.top() + 48, area.width() - 40, 1);
    const auto xOf = [&](int rank) {
        // Rank 1 maps to the line's left end and rank last to its right end. With best 3, worst 40
        // and place 12, last = 40 + max(2, 9) = 49. The max keeps the divisor at least 1.
        return line.left() + (rank - 1) * line.width() / static_cast<double>(std::max(last - 1, 1));
    };
    painter.setPen(QPen(Qt::gray, 1));
    painter.drawLine(line.left(), line.top(), line.right(), line.top());
    painter.setPen(Qt::darkGray);
    // Ticks are round steps from 1 to last, truncated to whole ranks. For 1..49 they fall at 10,
    // 20, 30 and 40.
    for (const double rank : AxisSteps(1, last, 6)) {
        const double x = xOf(static_cast<int>(rank));
        painter.drawLine(QPointF(x, line.top() - 3), QPointF(x, line.top() + 3));
        painter.drawText(QRectF(x - 30, line.top() + 18, 60, 16), Qt::AlignCenter, QString::number(rank));
    }
    // The band runs from best to worst and is at least 3 pixels wide, so a single rank still
    // shows.
    const QRectF band(xOf(best_), line.top() - 9, std::max(xOf(worst_) - xOf(best_), 3.0), 18);
    painter.fillRect(band, QColor(0x2f, 0x6f, 0xc0, 90));
    painter.setPen(QPen(QColor(0x2f, 0x6f, 0xc0), 1));
    painter.drawRect(band);
    painter.setPen(QPen(Qt::black, 2));
    // The median is a black tick across the band.
    painter.drawLine(QPointF(xOf(median_), line.top() - 12), QPointF(xOf(median_), line.top() + 12));
    painter.setBrush(RiseColour());
    painter.setPen(Qt::NoPen);
    const QPointF marker(xOf(place_), line.top() - 16);
    // A downward triangle marks the current place just above the band.
    painter.drawPolygon(QPolygonF{marker + QPointF(-6, -8), marker + QPointF(6, -8), marker});
    painter.setPen(Qt::black);
    painter.drawText(QRectF(area.left(), line.top() + 34, area.width(), 18), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("最高第 %1 名　中位第 %2 名　最低第 %3 名　（▼ 当前第 %4 名，共 %5 只）")
                         .arg(best_)
                         .arg(median_)
                         .arg(worst_)
                         .arg(place_)
                         .arg(marketSize_));
}

CumulativeChart::CumulativeChart(QWidget* parent) : QWidget(parent) {
    setMinimumHeight(220);
}

void CumulativeChart::setPaths(QStringList days, QVector<Series> series) {
    days_ = std::move(days);
    series_ = std::move(series);
    update();
}

QRect CumulativeChart::area() const {
    return rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
}

QRect CumulativeChart::plot() const {
    const QRect area = this->area();
    // Room above for the title and the legend, below for the dates.
    return QRect(area.left() + kAxisWidth, area.top() + 44, area.width() - kAxisWidth - kMargin,
                 area.height() - 44 - kDayRoom);
}

int CumulativeChart::pointCount() const {
    // The longest series sets the point count, so shorter series end early along the x axis.
    int points = 0;
    for (const Series& one : series_) {
        points = std::max(points, static_cast<int>(one.values.size()));
    }
    return points;
}

QVector<PlacedText> CumulativeChart::dayLabels() const {
    // One label a point, whatever the days given.
    QStringList days = days_.mid(0, pointCount());
    // Missing days are padded with empty labels and extra days are dropped.
    while (days.size() < pointCount()) {
        days.push_back(QString());
    }
    return DayLabelsUnder(plot(), area(), days, fontMetrics());
}

void CumulativeChart::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), Qt::white);
    const QRect area = this->area();
    painter.setPen(Qt::black);
    painter.drawText(area.left(), area.top(), area.width(), 18, Qt::AlignLeft | Qt::AlignVCenter, title_);
    const int points = pointCount();
    // Values are growth factors where 1.0 means 0%, so 1.125 plots as 12.5. Starting the bounds at
    // 0 keeps the 0% line in range.
    double low = 0;
    double high = 0;
    for (const Series& one : series_) {
        for (const double value : one.values) {
            low = std::min(low, (value - 1) * 100);
            high = std::max(high, (value - 1) * 100);
        }
    }
    const QRect plot = this->plot();
    // With no points or too small a plot, a message is shown instead of axes and lines.
    if (points == 0 || !PlotIsUsable(plot)) {
        DrawEmpty(painter, area, QStringLiteral("没有可以检验的存档日"));
        return;
    }
    // The padding is at least half a percent each way, so a flat series at 0 gets −0.5..0.5.
    const double pad = std::max((high - low) * 0.08, 0.5);
    low -= pad;
    high += pad;
    const auto yOf = [&](double percent) {
        return plot.bottom() - (percent - low) / (high - low) * plot.height();
    };
    const auto xOf = [&](int index) { return XOf(plot, index, points); };
    painter.setPen(GridColour());
    painter.drawRect(plot);
    for (const double step : AxisSteps(low, high, 5)) {
        // The 0% grid line is drawn darker than the others, marking breaking even.
        painter.setPen(step == 0 ? QPen(Qt::darkGray) : QPen(GridColour()));
        painter.drawLine(QPointF(plot.left(), yOf(step)), QPointF(plot.right(), yOf(step)));
        painter.setPen(Qt::darkGray);
        painter.drawText(QRectF(area.left(), yOf(step) - 9, kAxisWidth - 6, 18),
                         Qt::AlignRight | Qt::AlignVCenter,
                         QString::number(step, 'g', 6) + QStringLiteral("%"));
    }
    DrawDayLabels(painter, dayLabels());
    // The tested weights in the rising colour, the baselines in blue and
    // dashed grey: where the default weights are the tested ones, the dashes
    // run over the tested line and both stay visible.
    const QPen pens[] = {QPen(RiseColour(), 2), QPen(QColor(0x1f, 0x6f, 0xd0), 2),
                         QPen(QColor(0x80, 0x80, 0x80), 2, Qt::DashLine)};
    int legendLeft = area.left() + kAxisWidth;
    for (int s = 0; s < series_.size(); ++s) {
        const Series& one = series_[s];
        // Series cycle through the three pens by index, so a fourth would repeat the first pen.
        painter.setPen(pens[s % 3]);
        painter.drawPath(LineThrough(one.values, xOf, [&](double value) { return yOf((value - 1) * 100); }));
        // The legend shows each series' final return to two decimals, so a last value of 1.0734
        // reads "7.34%" after the name.
        const QString legend =
            one.values.isEmpty()
                ? one.name
                : QStringLiteral("%1 %2%").arg(one.name).arg((one.values.back() - 1) * 100, 0, 'f', 2);
        // Each legend entry is a short sample of the series' line followed by its text. Entries
        // run left to right, each starting after the previous text plus a gap.
        painter.drawLine(legendLeft, area.top() + 31, legendLeft + 18, area.top() + 31);
        painter.setPen(Qt::black);
        const int width = painter.fontMetrics().horizontalAdvance(legend) + 12;
        painter.drawText(QRectF(legendLeft + 22, area.top() + 22, width, 18),
                         Qt::AlignLeft | Qt::AlignVCenter, legend);
        legendLeft += 22 + width + 12;
    }
}

} // namespace fs::gui
