/*
 * Turns two consecutive archived days into alerts for the three rule kinds that run after a
 * download. ArchiveAlerts sends a rule to TopAlerts, SignalAlerts or RankAlerts. Each of these
 * looks funds up by code, builds a Chinese message that includes the previous day's place for
 * context, and wraps it with MakeAlert, which stamps the rule's kind and key and the fund's name.
 * A rank that is not positive is shown as not kept by that day, measured against that day's
 * highest archived rank. Time and day are never set here and are left for the caller.
 */
#include "alerts/ArchiveRules.h"

#include "history/RankMoves.h"
#include "toolkit/NumberText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <unordered_map>

namespace fs::alerts {

namespace {

// Indexed in step with ArchivedFund::ratios, so entry k names ratios[k].
constexpr std::array<std::string_view, 4> kLineNames = {"破月线", "破季线", "破半年线", "破年线"};

std::string RankText(int rank) {
    return "第" + std::to_string(rank) + "名";
}

// A place on a day: its rank, or where the day's archive ends when the day
// did not keep the fund.
std::string PlaceText(int rank, int lastArchivedRank) {
    // For example, PlaceText(0, 2000) gives 不在存档中（存档至第2000名）, and PlaceText(57, 2000) gives 第57名.
    return rank > 0 ? RankText(rank) : "不在存档中（存档至" + RankText(lastArchivedRank) + "）";
}

// Takes the maximum rank rather than the last element, so the result does not depend on order; an
// empty list gives 0.
int LastRank(const std::vector<ArchivedFund>& funds) {
    int last = 0;
    for (const ArchivedFund& fund : funds) {
        last = std::max(last, fund.rank);
    }
    return last;
}

Alert MakeAlert(const Rule& rule, const std::string& code, const FundNames& names, std::string text) {
    Alert alert;
    alert.kind = rule.kind;
    alert.ruleKey = RuleKey(rule);
    alert.code = code;
    // An unknown code leaves the name empty, and Alert::Title then leaves it out.
    if (const auto found = names.find(code); found != names.end()) {
        alert.name = found->second;
    }
    alert.text = std::move(text);
    return alert;
}

std::unordered_map<std::string, const ArchivedFund*> ByCode(const std::vector<ArchivedFund>& funds) {
    std::unordered_map<std::string, const ArchivedFund*> byCode;
    for (const ArchivedFund& fund : funds) {
        // emplace keeps the first entry for a repeated code. The pointers stay valid only while
        // the vector they point into is unchanged.
        byCode.emplace(fund.code, &fund);
    }
    return byCode;
}

std::vector<Alert> TopAlerts(const Rule& rule, const ArchivedPair& days,
                             const std::set<std::string>& followed, const FundNames& names) {
    std::vector<Alert> alerts;
    std::set<std::string> told;
    // The shared opening of the bracketed previous place, as in （ then the previous day, then
    // 第57名）.
    const std::string previousPlace = "（" + days.previousDay + " ";
    // Entering the top 10 is news for any fund; for a followed one it says
    // more than entering the top N, so it goes first and stands alone.
    for (const RankMove& move : CompareDays(days.previous, days.today, kAnyFundTop, 0).entered) {
        alerts.push_back(MakeAlert(rule, move.code, names,
                                   "进入前" + std::to_string(kAnyFundTop) + "：" + RankText(move.rank) +
                                       previousPlace + PlaceText(move.previousRank, LastRank(days.previous)) +
                                       "）"));
        // told holds every code already alerted. Any fund that entered the top 10 is recorded
        // here, even one not followed, so it gets no second alert from this rule.
        told.insert(move.code);
    }
    const RankMoves moves = CompareDays(days.previous, days.today, rule.topN, 0);
    for (const RankMove& move : moves.entered) {
        // Only followed funds qualify, and insert returns false as its second value for a fund
        // already told, which skips that fund.
        if (followed.contains(move.code) && told.insert(move.code).second) {
            alerts.push_back(MakeAlert(rule, move.code, names,
                                       "进入前" + std::to_string(rule.topN) + "：" + RankText(move.rank) +
                                           previousPlace +
                                           PlaceText(move.previousRank, LastRank(days.previous)) + "）"));
        }
    }
    for (const RankMove& move : moves.left) {
        // A fund leaving the top N may be missing today, so its place is given against today's
        // highest archived rank.
        if (followed.contains(move.code) && told.insert(move.code).second) {
            alerts.push_back(MakeAlert(rule, move.code, names,
                                       "退出前" + std::to_string(rule.topN) + "：" +
                                           PlaceText(move.rank, LastRank(days.today)) + previousPlace +
                                           RankText(move.previousRank) + "）"));
        }
    }
    return alerts;
}

std::vector<Alert> SignalAlerts(const Rule& rule, const ArchivedPair& days,
                                const std::set<std::string>& followed, const FundNames& names) {
    std::vector<Alert> alerts;
    const auto before = ByCode(days.previous);
    // Only followed funds present on both days are compared; a fund new today has no previous
    // ratio.
    for (const ArchivedFund& fund : days.today) {
        const auto found = before.find(fund.code);
        if (!followed.contains(fund.code) || found == before.end()) {
            continue;
        }
        std::string text;
        for (std::size_t k = 0; k < kLineNames.size(); ++k) {
            const double was = found->second->ratios[k];
            const double now = fund.ratios[k];
            const LineSide sideWas = SideOf(was);
            const LineSide sideNow = SideOf(now);
            // A ratio without a value says nothing about a crossing.
            if (sideWas == LineSide::None || sideNow == LineSide::None || sideWas == sideNow) {
                continue;
            }
            if (!text.empty()) {
                text += "；";
            }
            // The text reads, for example, 破月线 站上 1（old → new）, with both values passed through
            // FormatNumber. Several lines crossing at once are joined by ； into one alert.
            text += std::string(kLineNames[k]) + (sideNow == LineSide::Above ? " 站上 1（" : " 跌破 1（") +
                    FormatNumber(was) + " → " + FormatNumber(now) + "）";
        }
        if (!text.empty()) {
            alerts.push_back(MakeAlert(rule, fund.code, names, text));
        }
    }
    return alerts;
}

std::vector<Alert> RankAlerts(const Rule& rule, const ArchivedPair& days,
                              const std::set<std::string>& followed, const FundNames& names) {
    std::vector<Alert> alerts;
    const auto before = ByCode(days.previous);
    const auto after = ByCode(days.today);
    // A fund the day did not keep ranked below the day's last archived place.
    const int previousLast = LastRank(days.previous);
    const int todayLast = LastRank(days.today);
    // Loops over the followed set, so alerts come out in code order and each followed fund gives
    // at most one alert.
    for (const std::string& code : followed) {
        const auto was = before.find(code);
        const auto now = after.find(code);
        const int rankWas = was == before.end() ? 0 : was->second->rank;
        const int rankNow = now == after.end() ? 0 : now->second->rank;
        std::string text;
        // When the fund is kept both days, the move must exceed rankMove strictly. With rankMove
        // 500, going from 第800名 to 第200名 is a gain of 600 and gives 上升 600 名：第200名 with the
        // previous day's 第800名 in brackets.
        if (rankWas > 0 && rankNow > 0) {
            const int gained = rankWas - rankNow;
            if (std::abs(gained) > rule.rankMove) {
                text = (gained > 0 ? "上升 " : "下降 ") + std::to_string(std::abs(gained)) + " 名：" +
                       RankText(rankNow) + "（" + days.previousDay + " " + RankText(rankWas) + "）";
            }
        } else if (rankWas > 0 && todayLast - rankWas >= rule.rankMove) {
            // The fund is missing today, so it is at least todayLast - rankWas places lower, and
            // this lower bound only needs to reach rankMove. For example, 第300名 yesterday with
            // today's archive ending at 第1000名 gives 700 ≥ 500, which fires 下降超过 700 名.
            text = "下降超过 " + std::to_string(todayLast - rankWas) + " 名：" + PlaceText(0, todayLast) +
                   "（" + days.previousDay + " " + RankText(rankWas) + "）";
        } else if (rankNow > 0 && previousLast - rankNow >= rule.rankMove) {
            // The mirror case, for a fund new to today's archive, measured from the previous day's
            // highest rank. A fund missing on both days gives nothing.
            text = "上升超过 " + std::to_string(previousLast - rankNow) + " 名：" + RankText(rankNow) + "（" +
                   days.previousDay + " " + PlaceText(0, previousLast) + "）";
        }
        if (!text.empty()) {
            alerts.push_back(MakeAlert(rule, code, names, text));
        }
    }
    return alerts;
}

} // namespace

LineSide SideOf(double ratio) {
    // NaN marks a ratio without a value. Any other value is Above or Below through GreaterThan, so
    // exactly 1 counts as Below.
    if (std::isnan(ratio)) {
        return LineSide::None;
    }
    return GreaterThan(ratio, 1.0) ? LineSide::Above : LineSide::Below;
}

std::vector<Alert> ArchiveAlerts(const Rule& rule, const ArchivedPair& days,
                                 const std::set<std::string>& followed, const FundNames& names) {
    // When either day is empty, every rule gives nothing.
    if (days.previous.empty() || days.today.empty()) {
        return {};
    }
    switch (rule.kind) {
    case RuleKind::TopN:
        return TopAlerts(rule, days, followed, names);
    case RuleKind::Signal:
        return SignalAlerts(rule, days, followed, names);
    case RuleKind::Rank:
        return RankAlerts(rule, days, followed, names);
    case RuleKind::Estimate:
    case RuleKind::Portfolio:
        // The timed kinds work from today's estimate rather than the archive, so they give nothing
        // here.
        break;
    }
    return {};
}

} // namespace fs::alerts
