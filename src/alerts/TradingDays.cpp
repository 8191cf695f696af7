/*
 * Keeps the Beijing clock and the trading calendar. BeijingTimeOf shifts any moment eight hours
 * from UTC into a date and a minute of day, and ParseBeijingTime reads the same form back.
 * TradingCalendar holds the holiday dates read from the user's file or from the shipped resource,
 * and IsTradingDay and LastClose consult them.
 */
#include "alerts/TradingDays.h"

#include "alerts/AlertRule.h"
#include "lists/CodeLines.h"
#include "platform/DataDirectory.h"

#include <QFile>

// Q_INIT_RESOURCE has to be called outside any namespace, which is why this helper is global.
static void InitialiseAlertResources() {
    Q_INIT_RESOURCE(alerts);
}

namespace fs::alerts {

namespace {

constexpr int kBeijingOffsetSeconds = 8 * 3600;
constexpr std::string_view kHolidayFileName = "holidays.txt";

std::string ReadWhole(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll().toStdString();
}

} // namespace

std::string BeijingTime::DateText() const {
    return date.toString(Qt::ISODate).toStdString();
}

std::string BeijingTime::DateTimeText() const {
    return DateText() + " " + MinuteText(minuteOfDay);
}

BeijingTime BeijingTimeOf(const QDateTime& moment) {
    // Example: 07:30 UTC becomes 15:30, which is minute of day 930.
    const QDateTime beijing = moment.toUTC().addSecs(kBeijingOffsetSeconds);
    return {beijing.date(), beijing.time().hour() * 60 + beijing.time().minute()};
}

BeijingTime BeijingNow() {
    return BeijingTimeOf(QDateTime::currentDateTimeUtc());
}

BeijingTime ParseBeijingTime(std::string_view text) {
    const std::size_t blank = text.find(' ');
    if (blank == std::string_view::npos) {
        // A default BeijingTime, whose date is invalid, marks text that does not parse.
        return {};
    }
    const QDate date =
        QDate::fromString(QString::fromUtf8(text.data(), static_cast<qsizetype>(blank)), Qt::ISODate);
    const std::optional<int> minute = MinuteOfText(text.substr(blank + 1));
    if (!date.isValid() || !minute) {
        return {};
    }
    return {date, *minute};
}

TradingCalendar TradingCalendar::FromText(std::string_view text) {
    TradingCalendar calendar;
    std::string unified(text);
    // A bare "\n" gets a "\r" inserted before it so that every line splits the same way; stepping
    // by two moves past the inserted pair.
    for (std::size_t at = 0; (at = unified.find('\n', at)) != std::string::npos; at += 2) {
        if (at == 0 || unified[at - 1] != '\r') {
            unified.insert(at, "\r");
        }
    }
    for (std::string_view line : CodeLines(unified)) {
        if (line.size() < 10 || line.front() == '#') {
            continue;
        }
        // Only the first ten characters are read as the date, so anything after them on the line
        // is free text.
        const QDate day = QDate::fromString(QString::fromUtf8(line.data(), 10), Qt::ISODate);
        if (day.isValid()) {
            calendar.holidays_.insert(day);
        }
    }
    return calendar;
}

TradingCalendar TradingCalendar::Load() {
    const QString own = QString::fromStdString(DataFilePath(kHolidayFileName));
    if (QFile::exists(own)) {
        return FromText(ReadWhole(own));
    }
    InitialiseAlertResources();
    return FromText(ReadWhole(QStringLiteral(":/alerts/holidays.txt")));
}

bool TradingCalendar::IsTradingDay(const QDate& day) const {
    return day.isValid() && day.dayOfWeek() <= 5 && !holidays_.contains(day);
}

QDate TradingCalendar::LastClose(const BeijingTime& now) const {
    // Before today's close the search starts at yesterday: Monday 14:00 steps back through Sunday
    // and Saturday to Friday, or further when there are holidays. After 60 steps it stops at
    // whatever day it has reached.
    QDate day = now.minuteOfDay >= kCloseMinute ? now.date : now.date.addDays(-1);
    // A year of holidays never comes close to this many days in a row.
    for (int step = 0; step < 60 && !IsTradingDay(day); ++step) {
        day = day.addDays(-1);
    }
    return day;
}

} // namespace fs::alerts
