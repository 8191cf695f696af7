/*
 * Keeps a chart as an RGB32 QImage that starts filled with kBackground and returns to it on Clear.
 * Lines are drawn pixel by pixel, and text is drawn 12 pixels high without antialiasing. DrawLine
 * and DrawText use the line colour, line style and text colour kept as member state. SaveChartPng
 * writes the image as PNG.
 */
#include "charts/ImageCanvas.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <cstdlib>

namespace fs {

ImageCanvas::ImageCanvas(int width, int height)
    : image_(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32) {
    image_.fill(kBackground);
}

// The old content stays at the top left: a smaller size crops it, and a larger one pads it with
// the background.
void ImageCanvas::resize(int width, int height) {
    QImage larger(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    larger.fill(kBackground);
    QPainter painter(&larger);
    painter.drawImage(0, 0, image_);
    painter.end();
    image_ = std::move(larger);
}

QRgb ImageCanvas::ToRgb(ChartColour colour) {
    // The low byte becomes red, the next green and the third blue; for example, 0x0000FF gives
    // pure red.
    return qRgb(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                static_cast<int>((colour >> 16) & 0xFF));
}

void ImageCanvas::Clear() {
    image_.fill(kBackground);
}

void ImageCanvas::SetPixel(int x, int y, ChartColour colour) {
    // Points off the canvas are dropped silently, so a line may run past the edges.
    if (x >= 0 && y >= 0 && x < image_.width() && y < image_.height()) {
        image_.setPixel(x, y, ToRgb(colour));
    }
}

// Bresenham, both ends included; a dotted line sets every other pixel,
// starting with the first.
void ImageCanvas::DrawLine(int x1, int y1, int x2, int y2) {
    const int dx = std::abs(x2 - x1);
    const int dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1;
    const int sy = y1 < y2 ? 1 : -1;
    // dy is negative, so this single error term covers all eight directions.
    int error = dx + dy;
    int x = x1;
    int y = y1;
    // step counts the positions visited, so a dotted line from (0,0) to (4,0) sets x = 0, 2 and 4.
    for (long long step = 0;; ++step) {
        if (lineStyle_ == ChartLineStyle::Solid || step % 2 == 0) {
            SetPixel(x, y, lineColour_);
        }
        if (x == x2 && y == y2) {
            break;
        }
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += sx;
        }
        if (twice <= dx) {
            error += dx;
            y += sy;
        }
    }
}

namespace {

QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Whole pixels in the text colour, as on the canvases of old.
QFont CanvasFont(QFont font) {
    font.setPixelSize(12);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

} // namespace

int ImageCanvas::TextWidth(std::string_view text) const {
    return QFontMetrics(CanvasFont(QFont()), &image_).horizontalAdvance(Text(text));
}

void ImageCanvas::DrawText(int x, int y, std::string_view text) {
    if (text.empty()) {
        return;
    }
    QPainter painter(&image_);
    painter.setFont(CanvasFont(painter.font()));
    painter.setPen(QColor::fromRgb(ToRgb(textColour_)));
    // The rectangle is wide enough even for a negative x. Top alignment makes y the top of the
    // text, not its baseline.
    painter.drawText(QRect(x, y, image_.width() + std::abs(x), kTextHeight),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, Text(text));
}

bool SaveChartPng(const ImageCanvas& canvas, const std::string& path) {
    return canvas.image().save(QString::fromStdString(path), "PNG");
}

} // namespace fs
