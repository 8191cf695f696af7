#pragma once

#include <QColor>
#include <QRectF>
#include <QString>
#include <QVector>
#include <QWidget>

namespace fs::gui {

// A text as a chart writes it: one or more lines centred in a rectangle.
struct PlacedText {
    QRectF rect;
    QString text; // "\n" between lines
    QColor colour;
};

// Rank and composite of one fund over the archived days: the rank on top
// (place 1 at the top edge, so climbing means rising), the composite below,
// both over the same days.
class RankHistoryChart : public QWidget {
    Q_OBJECT

public:
    struct Point {
        QString day;
        int rank = 0;
        int composite = 0;
    };

    explicit RankHistoryChart(QWidget* parent = nullptr);
    void setPoints(QVector<Point> points);
    QSize sizeHint() const override { return {760, 360}; }

    // The date labels under both panels at the current size: the first and
    // the last day, and between them as many as fit without touching.
    QVector<PlacedText> dayLabels() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVector<Point> points_;
};

// Signed bars: what each part adds, above or below a zero line, each with
// its value written beside it.
class SignedBarChart : public QWidget {
    Q_OBJECT

public:
    struct Bar {
        QString label;
        double value = 0;
    };

    explicit SignedBarChart(QWidget* parent = nullptr);
    void setTitle(const QString& title) {
        title_ = title;
        update();
    }
    void setBars(QVector<Bar> bars);
    // Bars of the amplitude count against the fund: drawn in the falling colour.
    void setAllAgainst(bool against) {
        against_ = against;
        update();
    }
    QSize sizeHint() const override { return {380, 260}; }
    // The smallest size at which every text can be read: the title's lines,
    // and every bar's value and the parts of its name side by side. A chart
    // of a few named bars takes it as its minimum size.
    QSize legibleSize() const;

    // The values over the bars and the names under them at the current
    // size. A name wider than its bar's share of the width is broken after
    // its "-" onto a second line.
    QVector<PlacedText> labels() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Layout;
    Layout layout() const;

    QString title_;
    QVector<Bar> bars_;
    bool against_ = false;
};

// The rank band: a line of places with the span from the best to the worst
// rank drawn over it, the median and the fund's place marked.
class RankBandChart : public QWidget {
    Q_OBJECT

public:
    explicit RankBandChart(QWidget* parent = nullptr);
    void setBand(int best, int median, int worst, int place, int marketSize);
    void setMessage(const QString& message) {
        message_ = message;
        update();
    }
    bool hasBand() const { return place_ > 0 && message_.isEmpty(); }
    QSize sizeHint() const override { return {760, 130}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int best_ = 0;
    int median_ = 0;
    int worst_ = 0;
    int place_ = 0;
    int marketSize_ = 0;
    QString message_;
};

// Several cumulative paths over the same days, in percent gained since the
// start (0 at the first day), each in its own colour with a legend.
class CumulativeChart : public QWidget {
    Q_OBJECT

public:
    struct Series {
        QString name;
        QVector<double> values; // the path's values, 1 = the start
    };

    explicit CumulativeChart(QWidget* parent = nullptr);
    void setTitle(const QString& title) {
        title_ = title;
        update();
    }
    // The days label the points of every series (the longest series).
    void setPaths(QStringList days, QVector<Series> series);
    QSize sizeHint() const override { return {760, 320}; }

    // The date labels under the plot at the current size, placed as the
    // rank history places its own.
    QVector<PlacedText> dayLabels() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect area() const;
    QRect plot() const;
    int pointCount() const;

    QString title_;
    QStringList days_;
    QVector<Series> series_;
};

// Colours shared by the charts: Chinese markets show rises in red and falls
// in green.
QColor RiseColour();
QColor FallColour();

} // namespace fs::gui
