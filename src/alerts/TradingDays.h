#pragma once

#include <QDate>
#include <QDateTime>

#include <set>
#include <string>
#include <string_view>

// Trading days and the Beijing clock: the exchanges close at 15:00 Beijing
// time, and a day is a trading day when it is a weekday and not one of the
// exchange holidays the program knows.
namespace fs::alerts {

// A moment on the Beijing wall clock (UTC+8, no daylight saving), whatever
// the machine's zone.
struct BeijingTime {
    QDate date;
    int minuteOfDay = 0;

    std::string DateText() const;     // "2026-12-14"
    std::string DateTimeText() const; // "2026-12-14 14:30"
};

BeijingTime BeijingNow();
BeijingTime BeijingTimeOf(const QDateTime& moment);
// "YYYY-MM-DD HH:MM" (Beijing); an invalid date when the text is not one.
BeijingTime ParseBeijingTime(std::string_view text);

class TradingCalendar {
public:
    // The holidays in the text: one "YYYY-MM-DD" at the start of a line,
    // anything after it a comment; lines starting with "#" are comments.
    static TradingCalendar FromText(std::string_view text);
    // holidays.txt of the data directory when the user keeps one there,
    // else the table shipped with the program.
    static TradingCalendar Load();

    bool IsTradingDay(const QDate& day) const;
    // The most recent trading day whose 15:00 has passed at `now`.
    QDate LastClose(const BeijingTime& now) const;
    std::size_t HolidayCount() const { return holidays_.size(); }

private:
    std::set<QDate> holidays_;
};

} // namespace fs::alerts
