/*
 * Decides between the A and C classes of a fund's family. CompareShareClasses finds the family
 * through the market, takes its first A and first C member, requires both to have a full year, and
 * derives the yearly drag and the break-even days. ShareClassAdvice and ShareClassTooltip turn a
 * comparison into text. A comparison holds pointers into the market's fund vector, so the market
 * must outlive it.
 */
#include "ranking/ShareClassComparison.h"

#include "toolkit/NumberText.h"

#include <cmath>
#include <cstdio>

namespace fs {

namespace {

// A flat 365 days is used; leap years are not counted.
constexpr double kDaysPerYear = 365;

// Unlike FormatNumber, this always keeps the given decimals: Fixed(0.4, 2) gives "0.40".
std::string Fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// Members are sorted by letter, then code, so the first match is the lowest code of that letter.
// The result is nullptr when no member has the letter or the member's code is not among the
// market's funds.
const ShareClassFigures* ClassOf(const ShareClassMarket& market, int family, char letter) {
    for (const ShareClassMember& member : market.Families().Members(family)) {
        if (member.letter == letter) {
            return market.Find(member.code);
        }
    }
    return nullptr;
}

} // namespace

std::optional<double> BreakEvenDays(double feePercent, double yearDrag) {
    if (!GreaterThan(yearDrag, 0) || std::isnan(feePercent)) {
        return std::nullopt;
    }
    // Example: fee 0.15 and drag 0.4 give 0.15 / 0.4 × 365 = 136.875 days, shown as 137.
    return feePercent / yearDrag * kDaysPerYear;
}

std::string BreakEvenDaysText(const std::optional<double>& days) {
    // llround rounds halves away from zero, so 136.5 becomes 137.
    return days ? std::to_string(std::llround(*days)) : std::string();
}

std::string FigureText(double value) {
    return std::isnan(value) ? std::string("--") : FormatNumber(value);
}

ShareClassComparison CompareShareClasses(const ShareClassMarket& market, std::string_view code,
                                         double settingFeePercent,
                                         const DiscountedRateLookup& discountedRate) {
    ShareClassComparison comparison;
    const int family = market.Families().FamilyOf(code);
    if (family < 0) {
        comparison.reason = "该基金没有其他份额。";
        return comparison;
    }
    comparison.a = ClassOf(market, family, 'A');
    comparison.c = ClassOf(market, family, 'C');
    if (comparison.a == nullptr || comparison.c == nullptr) {
        comparison.reason = "该基金没有A类和C类两种份额，无从比较。";
        return comparison;
    }
    if (!HasFullYear(*comparison.a) || !HasFullYear(*comparison.c)) {
        comparison.reason = "A类或C类成立不满一年，没有完整的一年收益，无从比较。";
        return comparison;
    }
    comparison.comparable = true;
    // Example: A 一年 10.5 and C 一年 10.1 give a drag of 0.4 percentage points. A drag of zero or
    // below leaves no break-even time.
    comparison.yearDrag = comparison.a->year - comparison.c->year;
    // An empty lookup function is not called. A rate it finds takes precedence over the setting's
    // fee.
    const std::optional<double> rate = discountedRate ? discountedRate(comparison.a->code) : std::nullopt;
    comparison.feePercent = rate.value_or(settingFeePercent);
    comparison.feeSource = rate ? PurchaseFeeSource::Profile : PurchaseFeeSource::Setting;
    comparison.breakEvenDays = BreakEvenDays(comparison.feePercent, comparison.yearDrag);
    return comparison;
}

std::string ShareClassAdvice(const ShareClassComparison& comparison) {
    if (!comparison.comparable) {
        return comparison.reason;
    }
    const ShareClassFigures& a = *comparison.a;
    const ShareClassFigures& c = *comparison.c;
    std::string text = "A类 " + a.code + " 一年 " + FigureText(a.year) + "%，C类 " + c.code + " 一年 " +
                       FigureText(c.year) + "%，C类每年少 " + Fixed(comparison.yearDrag, 2) + " 个百分点；\n";
    text +=
        "A类申购费 " + FormatNumber(comparison.feePercent) + "%（" +
        (comparison.feeSource == PurchaseFeeSource::Profile ? "基金档案的优惠费率" : "设置里的买入手续费") +
        "）。\n";
    // Without a break-even time, the advice ends here and the formula lines are left out.
    if (!comparison.breakEvenDays) {
        text += "C类一年收益不低于A类：无论持有多久都选 C。";
        return text;
    }
    text += "临界 = " + FormatNumber(comparison.feePercent) + " ÷ " + Fixed(comparison.yearDrag, 2) +
            " × 365 ≈ " + BreakEvenDaysText(comparison.breakEvenDays) + " 天\n";
    text += "持有少于 " + BreakEvenDaysText(comparison.breakEvenDays) + " 天选 C，更久选 A";
    return text;
}

std::string ShareClassTooltip(const ShareClassMarket& market, std::string_view code,
                              const ShareClassComparison& comparison) {
    const int family = market.Families().FamilyOf(code);
    if (family < 0) {
        return {};
    }
    // Columns are separated by ideographic spaces so Chinese headings and figures line up.
    std::string text = "份额　代码　　综合得分　一年　净值";
    for (const ShareClassMember& member : market.Families().Members(family)) {
        const ShareClassFigures* fund = market.Find(member.code);
        // A member whose code is not among the market's funds gets no line.
        if (fund == nullptr) {
            continue;
        }
        text += "\n" + std::string(1, member.letter) + "　　" + fund->code + "　" +
                FigureText(fund->composite) + "　" + FigureText(fund->year) + "%　" +
                FigureText(fund->netValue);
    }
    // The comparison comes from the caller; the tooltip only appends its advice after a blank
    // line.
    text += "\n\n" + ShareClassAdvice(comparison);
    return text;
}

} // namespace fs
