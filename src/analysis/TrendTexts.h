#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fs {

class ChartCanvas;

// The texts written on a trend canvas since it was last cleared. Every
// series writes its maximum beside the vertical axis at the height of that
// maximum, and those heights lie close together: five series, and every
// further fund drawn over them, would write on one spot. A new text goes to
// the nearest place at or below the one it wants where it touches none of
// the texts already there; when the column runs out of room below, the next
// column to the right takes it.
class TrendTexts {
public:
    struct Box {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        std::string text;

        bool Overlaps(const Box& other) const;
    };

    // Whether a text already written at the same place is written again:
    // the count under the axis is the same for every series, once is enough.
    enum class Repeat { Again, Once };

    // Writes `text` on the canvas in its current text colour, near (x, y),
    // and keeps its box. Gives the box, or nothing when a Once text was
    // already written there.
    std::optional<Box> Write(ChartCanvas& canvas, int x, int y, std::string_view text,
                             Repeat repeat = Repeat::Again);

    const std::vector<Box>& Boxes() const { return boxes_; }
    // After the canvas was cleared.
    void Clear();

private:
    struct Wanted {
        int x;
        int y;
        std::string text;
    };

    std::vector<Box> boxes_;
    std::vector<Wanted> once_; // where the Once texts were wanted
};

} // namespace fs
