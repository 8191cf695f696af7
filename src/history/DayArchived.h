#pragma once

#include <functional>
#include <string>

namespace fs {

// Who hears that a download has just been archived as a data day: the alert
// rules that compare it with the day before. One listener per process, set
// by the program's entry (the window or the command line); none by default,
// so a download in a test or a bench archives and nothing else.
using DayArchivedListener = std::function<void(const std::string& day, const std::string& archivePath)>;

// Replaces the listener; an empty function removes it. Any thread.
void SetDayArchivedListener(DayArchivedListener listener);

// Calls the listener on this thread, unless `day` is empty or none is set.
void TellDayArchived(const std::string& day, const std::string& archivePath);

} // namespace fs
