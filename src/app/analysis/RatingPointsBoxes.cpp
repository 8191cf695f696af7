/*
 * Reads the six rating-class point boxes and the day-count box from the pages into a RatingPoints.
 * Any box that is not found leaves its default value in place.
 */
#include "analysis/RatingPointsBoxes.h"

#include "toolkit/NumberText.h"

#include <QLineEdit>
#include <QWidget>

#include <QWidget>
#include <algorithm>
#include <climits>
#include <cstdint>

namespace fs::gui {

RatingPoints RatingPointsFromBoxes(const QWidget& pages) {
    constexpr const char16_t* kPointBoxes[kRatingClassCount] = {u"编辑框_评级_买入",     u"编辑框_评级_增持",
                                                                u"编辑框_评级_谨慎增持", u"编辑框_评级_中性",
                                                                u"编辑框_评级_减持",     u"编辑框_评级_卖出"};
    RatingPoints points;
    // Box c fills points[c], so the list of box names must keep the rating-class order.
    for (int c = 0; c < kRatingClassCount; ++c) {
        if (const auto* box = pages.findChild<QLineEdit*>(QString::fromUtf16(kPointBoxes[c]))) {
            points.points[static_cast<std::size_t>(c)] = NumberOf(box->text().toStdString());
        }
    }
    if (const auto* box = pages.findChild<QLineEdit*>(QStringLiteral("编辑框_评级_天数"))) {
        // The whole number is clamped to the int range, so a value beyond it becomes INT_MAX or
        // INT_MIN instead of wrapping.
        points.days = static_cast<int>(
            std::clamp<std::int64_t>(WholeNumberOf(box->text().toStdString()), INT_MIN, INT_MAX));
    }
    return points;
}

} // namespace fs::gui
