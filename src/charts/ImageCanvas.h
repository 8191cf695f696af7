#pragma once

#include "analysis/ChartCanvas.h"

#include <QColor>
#include <QImage>

namespace fs {

// A chart canvas on an image: lines and pixels are set pixel by pixel, so a
// drawing is the same on every machine; texts go through QPainter in a
// 12-pixel font. Needs a QGuiApplication for the texts. The background is
// black.
class ImageCanvas final : public ChartCanvas {
public:
    ImageCanvas(int width, int height);

    const QImage& image() const { return image_; }
    // Keeps the drawing where the new size overlaps the old one.
    void resize(int width, int height);

    static QRgb ToRgb(ChartColour colour);
    static constexpr QRgb kBackground = 0xFF000000;

    int Width() const override { return image_.width(); }
    int Height() const override { return image_.height(); }
    void Clear() override;
    void SetLineColour(ChartColour colour) override { lineColour_ = colour; }
    void SetTextColour(ChartColour colour) override { textColour_ = colour; }
    void SetFillColour(ChartColour colour) override { fillColour_ = colour; }
    void SetLineStyle(ChartLineStyle style) override { lineStyle_ = style; }
    void DrawLine(int x1, int y1, int x2, int y2) override;
    void SetPixel(int x, int y, ChartColour colour) override;
    void DrawText(int x, int y, std::string_view text) override;
    int TextWidth(std::string_view text) const override;
    int TextHeight() const override { return kTextHeight; }

    // Every text is one line of this height.
    static constexpr int kTextHeight = 16;

private:
    QImage image_;
    ChartColour lineColour_ = 0;
    ChartColour textColour_ = 0;
    ChartColour fillColour_ = 0xFFFFFF;
    ChartLineStyle lineStyle_ = ChartLineStyle::Solid;
};

// A chart drawn off screen and saved as PNG; false when the file cannot be
// written.
bool SaveChartPng(const ImageCanvas& canvas, const std::string& path);

} // namespace fs
