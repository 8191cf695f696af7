#pragma once

#include <QDateTime>

#include <string>

namespace fs::estimate {

// The moment of an estimate on the Beijing clock: the 服务器时间 service's
// Date header, as the rating page takes it, else the machine's clock. The
// day an estimate belongs to is this moment's date, whatever the machine's
// time zone.
QDateTime EstimateMoment();

// "YYYY-MM-DD" and "YYYY-MM-DD HH:MM:SS" of a moment, in Beijing time.
std::string BeijingDay(const QDateTime& moment);
std::string BeijingTime(const QDateTime& moment);

} // namespace fs::estimate
