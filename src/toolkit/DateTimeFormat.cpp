/*
 * Formats date-times with per-style Qt picture strings and converts between QDateTime and OLE
 * automation dates, working in local time. FormatDateTime picks a row of kPictures by style, then
 * a date picture, a time picture or both by parts, and joins them. ToOleDate and FromOleDate count
 * days from 1899-12-30, and the fraction's sign follows the whole part. ContinuousDayCount undoes
 * that sign rule so values increase with time.
 */
#include "toolkit/DateTimeFormat.h"

#include <QDate>
#include <QString>
#include <QTime>

#include <array>
#include <cmath>

namespace fs {

namespace {

// One style's Qt format strings, one for each parts choice. Date and time are joined with nothing
// between them, so any separator is part of the date picture.
struct Pictures {
    const char* date;
    const char* time;
    const char* monthDay;
    const char* hourMinute;
    const char* minuteSecond;
};

// The date picture of parts 0 ends with the space that separates it from the
// time.
constexpr std::array<Pictures, 4> kPictures{{
    {"yyyy年MM月dd日 ", "HH时mm分ss秒", "MM月dd日", "HH时mm分", "mm分ss秒"},
    {"yyyy-MM-dd ", "HH:mm:ss", "MM-dd", "HH:mm", "mm:ss"},
    {"yyyy/MM/dd ", "HH/mm/ss", "MM/dd", "HH/mm", "mm/ss"},
    {"yyyyMMdd", "HHmmss", "MMdd", "HHmm", "mmss"},
}};

constexpr double kMillisecondsPerDay = 86400000.0;

QDate OleEpoch() {
    return QDate(1899, 12, 30);
}

// Years 100 to 9999: the span kOleDateMin to kOleDateMax covers.
bool InOleYears(const QDate& date) {
    return date.isValid() && date.year() >= 100 && date.year() <= 9999;
}

} // namespace

std::string FormatDateTime(const QDateTime& dateTime, int style, int parts) {
    if (!dateTime.isValid()) {
        return {};
    }
    const QDateTime local = dateTime.toLocalTime();
    if (!InOleYears(local.date())) {
        return {};
    }
    // A style outside 0 to 3 falls back to row 0.
    const Pictures& pictures = kPictures[(style >= 0 && style <= 3) ? style : 0];
    QString datePicture;
    QString timePicture;
    switch (parts) {
    case 1:
        // trimmed drops the separating space that ends the date picture when the date stands
        // alone.
        datePicture = QString::fromUtf8(pictures.date).trimmed();
        break;
    case 2:
        datePicture = QString::fromUtf8(pictures.monthDay);
        break;
    case 3:
        timePicture = QString::fromUtf8(pictures.time);
        break;
    case 4:
        timePicture = QString::fromUtf8(pictures.hourMinute);
        break;
    case 5:
        timePicture = QString::fromUtf8(pictures.minuteSecond);
        break;
    default:
        datePicture = QString::fromUtf8(pictures.date);
        timePicture = QString::fromUtf8(pictures.time);
        break;
    }
    QString text;
    if (!datePicture.isEmpty()) {
        // Style 1 with parts 0 gives "yyyy-MM-dd " then "HH:mm:ss", for example "2020-12-01
        // 08:05:09".
        text += local.date().toString(datePicture);
    }
    if (!timePicture.isEmpty()) {
        text += local.time().toString(timePicture);
    }
    return text.toStdString();
}

double ToOleDate(const QDateTime& dateTime) {
    if (!dateTime.isValid()) {
        return 0.0;
    }
    const QDateTime local = dateTime.toLocalTime();
    const double days = static_cast<double>(OleEpoch().daysTo(local.date()));
    const double fraction = local.time().msecsSinceStartOfDay() / kMillisecondsPerDay;
    // Negative days subtract the fraction: 1899-12-29 06:00 is days -1 and fraction 0.25, giving
    // -1.25.
    return days >= 0 ? days + fraction : days - fraction;
}

QDateTime FromOleDate(double oleDate) {
    // One day of slack on each side lets fractional values on the edge days through. InOleYears
    // then rejects any date that still falls outside.
    if (!std::isfinite(oleDate) || oleDate < kOleDateMin - 1 || oleDate >= kOleDateMax + 1) {
        return {};
    }
    double wholeDays = std::trunc(oleDate);
    auto milliseconds =
        static_cast<qint64>(std::llround(std::fabs(oleDate - wholeDays) * kMillisecondsPerDay));
    if (milliseconds >= static_cast<qint64>(kMillisecondsPerDay)) {
        // Rounded up to the next midnight.
        milliseconds = 0;
        wholeDays += 1;
    }
    const QDate date = OleEpoch().addDays(static_cast<qint64>(wholeDays));
    if (!InOleYears(date)) {
        return {};
    }
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(milliseconds)));
}

double ContinuousDayCount(double oleDate) {
    if (std::isnan(oleDate)) {
        return 0.0;
    }
    // Values from 0 upward already increase with time and are returned unchanged.
    const double clamped = std::fmin(std::fmax(oleDate, kOleDateMin), kOleDateMax);
    if (clamped >= 0) {
        return clamped;
    }
    // Before 1899-12-30 the fraction counts forward from the start of its day.
    return 2 * std::trunc(clamped) - clamped;
}

} // namespace fs
