#pragma once

#include "alerts/Alert.h"

#include <string>
#include <vector>

struct sqlite3;

namespace fs::alerts {

// The alerts that fired, in their own table of history.db. The table keeps
// one row per day, rule and fund, so whoever claims an alert first (the
// window's timer or the command line's) is the only one to deliver it.
// Failures answer false or empty; nothing throws. One object per thread.
class AlertLog {
public:
    AlertLog();
    ~AlertLog();
    AlertLog(const AlertLog&) = delete;
    AlertLog& operator=(const AlertLog&) = delete;

    static constexpr int kShownCount = 200;

    // RankArchive::DefaultPath(): the archive's database.
    static std::string DefaultPath();

    bool Open(const std::string& path = DefaultPath());
    bool IsOpen() const { return db_ != nullptr; }

    // Records the alert unless one of the same day, rule and fund is there:
    // true when this call recorded it (and so should deliver it).
    bool Claim(const Alert& alert);

    // The newest `count` alerts, oldest first.
    std::vector<Alert> Recent(int count = kShownCount) const;

private:
    sqlite3* db_ = nullptr;
};

} // namespace fs::alerts
