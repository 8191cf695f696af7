/*
 * Truncates chart coordinates to whole pixels and draws the shared axis frame from the canvas
 * size.
 */
#include "analysis/ChartCanvas.h"

#include "toolkit/NumberText.h"

namespace fs {

int ChartPixel(double coordinate) {
    return TruncToInt32(coordinate);
}

void ChartAxes(ChartCanvas& canvas) {
    const double w = canvas.Width();
    const double h = canvas.Height();
    canvas.SetLineColour(kChartWhite);
    // On a 400×300 canvas this draws (8,270) to (392,270), then (8,18) to (8,270).
    canvas.DrawLine(ChartPixel(0.02 * w), ChartPixel(0.9 * h), ChartPixel(0.98 * w), ChartPixel(0.9 * h));
    canvas.DrawLine(ChartPixel(0.02 * w), ChartPixel(0.06 * h), ChartPixel(0.02 * w), ChartPixel(0.9 * h));
}

} // namespace fs
