#pragma once

#include "analysis/Ratings.h"

class QWidget;

namespace fs::gui {

// The points per rating class and the influence days as the boxes of the
// group "评级系数" on the algorithm page read now (they are not stored in
// the settings file); a missing box keeps its default.
RatingPoints RatingPointsFromBoxes(const QWidget& pages);

} // namespace fs::gui
