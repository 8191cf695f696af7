/*
 * Checks FormatDateTime across every style and part, including its fallbacks and its limits on the
 * year, and checks the conversions between local QDateTime values and OLE day numbers. The OLE
 * tests run each pair both ways. They also cover values on either side of day 0, where the
 * fraction counts forward from the start of a day whose whole number is negative.
 * ContinuousDayCount turns such values into a count that rises evenly with time, so differences
 * across day 0 come out as elapsed days.
 */
#include "toolkit/DateTimeFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace fs {
namespace {

// Gives no time spec, so the result is Qt's local time; every expected OLE value and formatted
// text is a local wall-clock reading.
QDateTime Local(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms));
}

TEST(DateTimeFormatTest, EveryStyleAndPart) {
    const QDateTime morning = Local(2020, 12, 1, 8, 5, 9);
    // The style picks the separators: 0 uses the Chinese unit characters, 1 uses dashes and
    // colons, 2 uses slashes, 3 uses none. The part picks the piece: 0 is all, 1 the date, 2 month
    // and day, 3 the time, 4 hour and minute, 5 minute and second. The last four rows expect a
    // style outside 0..3 to act as style 0 and a part outside 0..5 to give the full text.
    const struct {
        int style;
        int parts;
        const char* text;
    } cases[] = {
        {0, 0, "2020年12月01日 08时05分09秒"},
        {0, 1, "2020年12月01日"},
        {0, 2, "12月01日"},
        {0, 3, "08时05分09秒"},
        {0, 4, "08时05分"},
        {0, 5, "05分09秒"},
        {1, 0, "2020-12-01 08:05:09"},
        {1, 1, "2020-12-01"},
        {1, 2, "12-01"},
        {1, 3, "08:05:09"},
        {1, 4, "08:05"},
        {1, 5, "05:09"},
        {2, 0, "2020/12/01 08/05/09"},
        {2, 1, "2020/12/01"},
        {2, 2, "12/01"},
        {2, 3, "08/05/09"},
        {2, 4, "08/05"},
        {2, 5, "05/09"},
        {3, 0, "20201201080509"},
        {3, 1, "20201201"},
        {3, 2, "1201"},
        {3, 3, "080509"},
        {3, 4, "0805"},
        {3, 5, "0509"},
        {4, 1, "2020年12月01日"},
        {-1, 1, "2020年12月01日"},
        {1, 6, "2020-12-01 08:05:09"},
        {1, -1, "2020-12-01 08:05:09"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.style) + "/" + std::to_string(c.parts));
        EXPECT_EQ(FormatDateTime(morning, c.style, c.parts), c.text);
    }
}

TEST(DateTimeFormatTest, HoursUseTheTwentyFourHourClock) {
    EXPECT_EQ(FormatDateTime(Local(2021, 3, 4, 20, 7, 0), 1, 0), "2021-03-04 20:07:00");
    EXPECT_EQ(FormatDateTime(Local(2021, 3, 4, 0, 30, 0), 1, 4), "00:30");
}

// Expects an invalid QDateTime and years below 100 or above 9999 to give empty text, while year
// 100 itself still formats.
TEST(DateTimeFormatTest, UnconvertibleDateTimesGiveEmptyText) {
    EXPECT_EQ(FormatDateTime(QDateTime(), 1, 0), "");
    EXPECT_EQ(FormatDateTime(Local(99, 12, 31), 1, 0), "");
    EXPECT_EQ(FormatDateTime(Local(10000, 1, 1), 1, 0), "");
    EXPECT_EQ(FormatDateTime(Local(100, 1, 1), 3, 1), "01000101");
}

// A call that runs across a second boundary can match only one of the two readings taken around
// it, so either reading is accepted.
TEST(DateTimeFormatTest, DefaultIsNowWithStyleZero) {
    const std::string before = FormatDateTime(QDateTime::currentDateTime(), 0, 0);
    const std::string text = FormatDateTime();
    const std::string after = FormatDateTime(QDateTime::currentDateTime(), 0, 0);
    EXPECT_TRUE(text == before || text == after) << text;
}

struct OleCase {
    QDateTime dateTime;
    double ole;
};

// The whole part counts days from day 0 and the fraction is the time of day, even below zero. For
// example, -1.25 is day -1 at 06:00, not 1.25 days before day 0.
TEST(DateTimeFormatTest, OleDatesBothWays) {
    const OleCase cases[] = {
        {Local(1899, 12, 30), 0.0},
        {Local(1899, 12, 30, 6), 0.25},
        {Local(1900, 1, 1), 2.0},
        {Local(2020, 12, 1, 12), 44166.5},
        {Local(1899, 12, 29), -1.0},
        {Local(1899, 12, 29, 6), -1.25},
        {Local(1899, 12, 29, 18), -1.75},
        {Local(1800, 1, 1), -36522.0},
        {Local(100, 1, 1), -657434.0},
        {Local(9999, 12, 31), 2958465.0},
        {Local(2020, 12, 1, 8, 5, 9, 250), 44166.0 + (8 * 3600 + 5 * 60 + 9.25) / 86400.0},
    };
    // Each pair is checked both ways, so ToOleDate and FromOleDate must be exact inverses on these
    // values. The last case adds 250 ms, which gives 9.25 seconds in the fraction.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dateTime.toString(Qt::ISODateWithMs).toStdString());
        EXPECT_DOUBLE_EQ(ToOleDate(c.dateTime), c.ole);
        EXPECT_EQ(FromOleDate(c.ole), c.dateTime);
    }
}

TEST(DateTimeFormatTest, OleDateEdges) {
    // An invalid QDateTime maps to 0.0. -0.5 has whole part 0, so it is noon of day 0.
    EXPECT_EQ(ToOleDate(QDateTime()), 0.0);
    EXPECT_EQ(FromOleDate(-0.5), Local(1899, 12, 30, 12));
    // A fraction that rounds to a whole day moves to the next midnight.
    EXPECT_EQ(FromOleDate(44166.9999999999), Local(2020, 12, 2));
    // Here the whole part is -1 and the fraction rounds up to a full day, so the result is
    // midnight of day 0.
    EXPECT_EQ(FromOleDate(-1.9999999999), Local(1899, 12, 30));
    // These values lie one day beyond each end (before the first day of year 100 and after the
    // last day of 9999), or are not finite. Every one of them must give an invalid QDateTime.
    for (const double outside : {-657435.0, 2958466.0, std::numeric_limits<double>::quiet_NaN(),
                                 std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(outside);
        EXPECT_FALSE(FromOleDate(outside).isValid());
    }
}

// Expected mapping: -1.25 is day -1 plus 0.25, which gives -0.75, and -2.5 gives -1.5. Results are
// clamped to the range from the first day of year 100 to the last day of 9999. NaN gives 0.
TEST(DateTimeFormatTest, ContinuousDayCount) {
    const std::pair<double, double> cases[] = {
        {0.0, 0.0},
        {44166.5, 44166.5},
        {-1.0, -1.0},
        {-1.25, -0.75},
        {-1.75, -0.25},
        {-2.5, -1.5},
        {-1e9, -657434.0},
        {-657434.5, -657434.0},
        {1e9, 2958465.0},
        {2958465.5, 2958465.0},
        {std::numeric_limits<double>::quiet_NaN(), 0.0},
    };
    for (const auto& [ole, count] : cases) {
        SCOPED_TRACE(ole);
        EXPECT_DOUBLE_EQ(ContinuousDayCount(ole), count);
    }
}

// Worked case: 18:00 on day -1 is OLE -1.75, which gives a count of -0.25. 06:00 on day 0 gives
// 0.25. The difference is the 0.5 day that elapsed.
TEST(DateTimeFormatTest, ContinuousDayCountMeasuresElapsedDaysAcrossTheEpoch) {
    const struct {
        QDateTime earlier, later;
        double days;
    } cases[] = {
        {Local(1899, 12, 29, 18), Local(1899, 12, 30, 6), 0.5},
        {Local(1899, 12, 29, 6), Local(1899, 12, 29, 18), 0.5},
        {Local(1899, 12, 28, 12), Local(1900, 1, 1, 12), 4.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.earlier.toString(Qt::ISODate).toStdString());
        EXPECT_NEAR(ContinuousDayCount(ToOleDate(c.later)) - ContinuousDayCount(ToOleDate(c.earlier)), c.days,
                    1e-9);
    }
}

} // namespace
} // namespace fs
