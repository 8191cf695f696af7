#pragma once

#include <QDateTime>
#include <string>

namespace fs {

// A date-time as text, in local time on the 24-hour clock.
//
// style: 0 "2020年12月01日 08时05分09秒", 1 "2020-12-01 08:05:09",
//        2 "2020/12/01 08/05/09", 3 "20201201080509"; others count as 0.
// parts: 0 date and time, 1 date, 2 month and day, 3 time, 4 hour and
//        minute, 5 minute and second; others count as 0.
// An invalid date-time, or one outside the years 100 to 9999, gives the
// empty text.
std::string FormatDateTime(const QDateTime& dateTime = QDateTime::currentDateTime(), int style = 0,
                           int parts = 0);

// Date-times as OLE automation dates: days since 1899-12-30 00:00 local time,
// the fraction being the time of day. Before that day the whole part counts
// back but the fraction still counts forward from the start of its day
// (-1.25 is 1899-12-29 06:00).
inline constexpr double kOleDateMin = -657434.0; // 0100-01-01
inline constexpr double kOleDateMax = 2958465.0; // 9999-12-31

// 0 for an invalid date-time.
double ToOleDate(const QDateTime& dateTime);

// Local time, to the millisecond; invalid outside the years 100 to 9999.
QDateTime FromOleDate(double oleDate);

// An OLE date clamped to kOleDateMin..kOleDateMax and mapped onto a line
// where later always means larger, so dates on both sides of 1899-12-30
// compare and subtract correctly. NaN gives 0.
double ContinuousDayCount(double oleDate);

} // namespace fs
