#pragma once

#include <cstdint>
#include <string_view>

namespace fs {

// Colours as the charts name them: 0x00BBGGRR.
using ChartColour = std::uint32_t;
inline constexpr ChartColour kChartRed = 0xFF;
inline constexpr ChartColour kChartDarkRed = 0x80;
inline constexpr ChartColour kChartYellow = 0xFFFF;
inline constexpr ChartColour kChartGreen = 0xFF00;
inline constexpr ChartColour kChartBlue = 0xFF0000;
inline constexpr ChartColour kChartWhite = 0xFFFFFF;

enum class ChartLineStyle { Solid, Dotted };

// What the charts draw on: a pixel surface with origin top left, y growing
// downwards. Coordinates are whole pixels; anything outside is clipped.
class ChartCanvas {
public:
    virtual ~ChartCanvas() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual void Clear() = 0;
    virtual void SetLineColour(ChartColour colour) = 0;
    virtual void SetTextColour(ChartColour colour) = 0;
    virtual void SetFillColour(ChartColour colour) = 0;
    virtual void SetLineStyle(ChartLineStyle style) = 0;
    // Both end points included.
    virtual void DrawLine(int x1, int y1, int x2, int y2) = 0;
    virtual void SetPixel(int x, int y, ChartColour colour) = 0;
    // The text's top-left corner at (x, y), in the text colour.
    virtual void DrawText(int x, int y, std::string_view text) = 0;
    // The box a text takes when written: its width and the line height. A
    // canvas without a font counts 7 pixels per byte and 16 per line.
    virtual int TextWidth(std::string_view text) const { return 7 * static_cast<int>(text.size()); }
    virtual int TextHeight() const { return 16; }
};

// The axis frame both charts share, at fixed fractions of the canvas: a
// white horizontal axis at 0.9H from 0.02W to 0.98W and a vertical one at
// 0.02W from 0.06H down to 0.9H. Leaves the line colour white.
void ChartAxes(ChartCanvas& canvas);

// A real coordinate cut toward zero, as every drawing call takes it.
int ChartPixel(double coordinate);

} // namespace fs
