#include "analysis/TrendTexts.h"

#include "analysis/ChartCanvas.h"

#include <algorithm>

namespace fs {

namespace {

// Room left between two texts, so that they never touch.
constexpr int kGap = 2;

} // namespace

bool TrendTexts::Box::Overlaps(const Box& other) const {
    return x < other.x + other.width + kGap && other.x < x + width + kGap && y < other.y + other.height &&
           other.y < y + height;
}

std::optional<TrendTexts::Box> TrendTexts::Write(ChartCanvas& canvas, int x, int y, std::string_view text,
                                                 Repeat repeat) {
    if (repeat == Repeat::Once) {
        for (const Wanted& earlier : once_) {
            if (earlier.x == x && earlier.y == y && earlier.text == text) {
                return std::nullopt;
            }
        }
        once_.push_back({x, y, std::string(text)});
    }
    Box box{x, y, canvas.TextWidth(text), canvas.TextHeight(), std::string(text)};
    const int bottom = canvas.Height();
    // Each pass moves the box below one text it touches, or into the next
    // column; the canvas is finite, so the passes are too.
    for (int pass = 0; pass < 10000; ++pass) {
        const auto touched =
            std::find_if(boxes_.begin(), boxes_.end(), [&](const Box& other) { return box.Overlaps(other); });
        if (touched == boxes_.end()) {
            break;
        }
        box.y = touched->y + touched->height;
        if (box.y + box.height > bottom) {
            // The next column starts right of everything in this one.
            int right = box.x;
            for (const Box& other : boxes_) {
                if (other.x <= box.x && other.x + other.width + kGap > right) {
                    right = other.x + other.width + kGap;
                }
            }
            box.x = std::max(right, box.x + 1);
            box.y = y;
        }
    }
    canvas.DrawText(box.x, box.y, text);
    boxes_.push_back(box);
    return box;
}

void TrendTexts::Clear() {
    boxes_.clear();
    once_.clear();
}

} // namespace fs
