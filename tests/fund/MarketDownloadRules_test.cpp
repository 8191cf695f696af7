/*
 * Unit tests for the rules behind a market list download, none of which touch the network or disk.
 * The rules covered are the path requested for each fund type, unwrapping and charset decoding of
 * the answer, when an answer counts as the service's own "no data", how the fake-performance cap
 * rewrites return texts, and how momentum ratios are computed and rounded. The later tests cover
 * reading a fund entry by member name, rating it, and building the cloud call statement. Nearly
 * every test walks a local table of cases and labels each failure with its input, and the tests
 * share no state. MarketDownloadAnswers.h supplies test::ListFund and test::EntryJson to build
 * service-shaped entries.
 */
#include "fund/FakePerformanceCap.h"
#include "fund/MarketFundRecord.h"
#include "fund/MarketListEndpoints.h"
#include "fund/MarketListMembers.h"
#include "fund/MarketListText.h"
#include "fund/MomentumRatios.h"
#include "toolkit/JsonDocument.h"
#include "toolkit/TextHelpers.h"

#include "MarketDownloadAnswers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace fs {
namespace {

// Indices 0 to 11 each have a path, and -1 and 12, just outside that range, must both give an
// empty path. Only index 0 asks for 19999; every other index and the fallback path ask for 9999.
TEST(MarketListEndpoints, EveryTypeHasItsPathAndOnlyTheWholeMarketAsksFor19999) {
    const struct {
        int index;
        const char* path;
    } cases[] = {
        {0, "/data/Net/info/all_F009_desc_0_0_1_19999_0_0_0_jsonp"},
        {1, "/data/Net/info/gpx_F009_desc_0_0_1_9999_0_0_0_jsonp"},
        {2, "/data/Net/info/hhx_F009_desc_0_0_1_9999_0_0_0_jsonp"},
        {3, "/data/Net/info/zqx_F009_desc_0_0_1_9999_0_0_0_jsonp"},
        {4, "/data/Net/hbx/hbx_F009_desc_0_0_1_9999_0_0_0_jsonp"},
        {5, "/data/Net/hbx/dqlc_F009_desc_0_0_1_9999_0_0_0_jsonp"},
        {6, "/data/Net/info/bbx_F009_desc_0_0_1_9999_0_0_0_jsonp"},
        {7, "/data/Net/info/ETF_F009_desc_0_0_1_9999_0_0_0_jsonp"},
        {8, "/data/Net/info/LOF_F009_desc_0_0_1_9999_0_0_0_jsonp"},
        {9, "/data/Net/info/QDII_F009_desc_0_0_1_9999_0_0_0_jsonp"},
        {10, "/data/Net/info/zsx_F009_desc_0_0_1_9999_0_0_0_jsonp"},
        {11, "/data/Net/info/dxx_F009_desc_0_0_1_9999_0_0_0_jsonp"},
        {-1, ""},
        {12, ""},
    };
    for (const auto& c : cases) {
        // The index is streamed because neighbouring paths differ in only a few characters, so a
        // bare string mismatch would be hard to place.
        EXPECT_EQ(MarketListPath(c.index), c.path) << "index " << c.index;
    }
    EXPECT_EQ(kMarketFallbackListPath, "/data/Net/info/all_F009_desc_0_0_1_9999_0_0_0_jsonp");
}

// The wrapper is a callback name, possibly dotted and possibly preceded by spaces and other
// leading bytes, followed by "(", and closed by ")" with an optional ";" and line break. Spaces
// inside the parentheses are tolerated. Text that doesn't fit this shape comes back unchanged:
// plain JSON with parentheses inside a string, an unclosed call, HTML, a name starting with a
// digit, a bare name or empty text.
TEST(MarketListText, CallbackWrapperIsRemovedAndAnyOtherTextKept) {
    const struct {
        const char* text;
        const char* json;
    } cases[] = {
        {R"(g({"a":1}))", R"({"a":1})"},
        {"g({\"a\":1});\r\n", R"({"a":1})"},
        {" \xEF\xBB\xBF"
         "cb_1 ( {\"a\":1} ) ;",
         R"({"a":1})"},
        {"\xEF\xBB\xBFjQuery.x({})", "{}"},
        {R"x({"a":"g(1)"})x", R"x({"a":"g(1)"})x"},
        {R"(g({"a":1})", R"(g({"a":1})"}, // cut off: left for the parser to refuse
        {"<html><body>busy</body></html>", "<html><body>busy</body></html>"},
        {"1({})", "1({})"},
        {"g", "g"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UnwrapCallback(c.text), c.json) << c.text;
    }
}

TEST(MarketListText, AnswerTextIsWhatUtf8ToLocalTextMakesOfTheBytes) {
    // std::string("a\0b", 3) keeps the embedded NUL that a plain literal would cut off, so the
    // comparison covers bytes past it.
    for (const std::string& bytes :
         {std::string(R"(g({"name":"\u6d4b"}))"), std::string("测试 ok"),
          std::string("bad \xC3 byte and \xFF"), std::string("a\0b", 3), std::string("")}) {
        // Without a charset, and with "utf-8", ListAnswerText must give exactly what
        // Utf8ToLocalText gives, including for invalid bytes and empty text.
        EXPECT_EQ(ListAnswerText(bytes), Utf8ToLocalText(bytes)) << bytes;
        EXPECT_EQ(ListAnswerText(bytes, "utf-8"), Utf8ToLocalText(bytes)) << bytes;
    }
}

// With a declared charset the bytes are read in that charset: both "gbk" and "GB2312" give the
// same characters, UTF-8 text under "utf-8" passes through, and pure ASCII is unchanged under
// "gbk".
TEST(MarketListText, AnswerTextIsReadInTheDeclaredCharset) {
    const std::string gbk = "\xB2\xE2\xCA\xD4"; // 测试
    EXPECT_EQ(ListAnswerText(gbk, "gbk"), "测试");
    EXPECT_EQ(ListAnswerText(gbk, "GB2312"), "测试");
    EXPECT_EQ(ListAnswerText("测试", "utf-8"), "测试");
    EXPECT_EQ(ListAnswerText(R"(g({"name":"\u6d4b"}))", "gbk"), R"(g({"name":"\u6d4b"}))") << "ASCII stays";
}

// An answer is "no data" only when error.id is -1, as a number or as text, and data is present and
// empty, either an empty array or an empty object. Id 0, a missing data member or a non-empty data
// each give false.
TEST(MarketListText, OnlyTheServicesOwnEmptyAnswerIsNoData) {
    const struct {
        const char* text;
        bool noData;
    } cases[] = {
        {R"(g({"error":{"id":-1,"msg":"no data"},"data":[]}))", true},
        {R"({"error":{"id":"-1","msg":"no data"},"data":{}})", true},
        {R"(g({"error":{"id":0,"msg":"is access"},"data":[]}))", false}, // no error
        {R"(g({"error":{"id":1,"msg":"busy"}}))", false},                // no data member at all
        {R"(g({"error":{"id":-1,"msg":"no data"},"data":[1]}))", false}, // something after all
        {R"(g({"error":{"id":0,"msg":"is access"},"data":{"data":{}}}))", false},
    };
    for (const auto& c : cases) {
        JsonDocument document;
        // Every case is valid JSON once unwrapped, so parsing is asserted first; IsNoDataAnswer is
        // only checked on a parsed document.
        ASSERT_TRUE(ParseMarketList(c.text, document)) << c.text;
        EXPECT_EQ(IsNoDataAnswer(document), c.noData) << c.text;
    }
}

// Wrapped and plain answers must parse alike, while a cut-off answer, an HTML page and empty text
// must all fail.
TEST(MarketListText, WrappedAndPlainAnswersParseAlikeAndBrokenOnesFail) {
    const struct {
        const char* text;
        bool parses;
    } cases[] = {
        {R"(g({"data":{"data":{"f1":{"code":"1"}}}}))", true},
        {R"({"data":{"data":{"f1":{"code":"1"}}}})", true},
        {R"(g({"data":{"data":{"f1":{"code":"1"})", false},
        {"<!DOCTYPE html><html><body>{系统繁忙}</body></html>", false},
        {"", false},
    };
    for (const auto& c : cases) {
        JsonDocument document;
        EXPECT_EQ(ParseMarketList(c.text, document), c.parses) << c.text;
        // data.data is an object, but [0] reaches its first member (f1) by position. A failed
        // parse must leave that path reading as empty text, so nothing from a broken answer is
        // readable afterwards.
        EXPECT_EQ(document.TextAt("data.data[0].code"), c.parses ? "1" : "") << c.text;
    }
}

// Limits 20 50 70 120 180 250 450, replacements "" "" 25 30 50 100 150
// unless a case changes them.
TEST(FakePerformanceCap, BothStepsAsTheSettingsPageDescribesThem) {
    // Empty limits or replacements arrays mean the case keeps the form defaults. Returns are
    // indexed week, month, three months, six months, one year, three years, since inception. First
    // step: a return whose whole-number part is above its limit becomes its replacement, so 21.5
    // is above 20 but 20.9 is not; negative and non-numeric texts stay. In the last two cases one
    // replacement equals the neighbouring return, and then the three-month, six-month and one-year
    // returns all end up as their replacements (25, 30, 40 and 25, 35, 50). Equal returns that
    // were all under their limits are left alone.
    const struct {
        const char* what;
        ReturnTexts returns;
        ReturnTexts expected;
        ReturnTexts limits;
        ReturnTexts replacements;
    } cases[] = {
        {"nothing above its limit",
         {"1.2", "3.5", "6", "10", "20", "50", "120"},
         {"1.2", "3.5", "6", "10", "20", "50", "120"},
         {},
         {}},
        {"week and month above: replaced by empty texts",
         {"25", "60", "6", "10", "20", "50", "120"},
         {"", "", "6", "10", "20", "50", "120"},
         {},
         {}},
        {"each longer period above its limit",
         {"1", "2", "71", "121", "181", "251", "451"},
         {"1", "2", "25", "30", "50", "100", "150"},
         {},
         {}},
        {"whole numbers compared: 20.9 is not above 20, 21.5 is",
         {"20.9", "50.99", "70.5", "120", "180", "250", "450"},
         {"20.9", "50.99", "70.5", "120", "180", "250", "450"},
         {},
         {}},
        {"just above", {"21.5", "3", "3", "3", "3", "3", "3"}, {"", "3", "3", "3", "3", "3", "3"}, {}, {}},
        {"equal periods below their limits: no second step",
         {"1", "2", "100", "100", "100", "50", "120"},
         {"1", "2", "25", "100", "100", "50", "120"},
         {},
         {}},
        {"negative and non-numeric returns stay",
         {"-30", "abc", "", "-500", "null", "50", "120"},
         {"-30", "abc", "", "-500", "null", "50", "120"},
         {},
         {}},
        {"an empty limit box is 0",
         {"5", "0.5", "6", "10", "20", "50", "120"},
         {"", "0.5", "6", "10", "20", "50", "120"},
         {"", "", "70", "120", "180", "250", "450"},
         {}},
        {"second step, six months = one year above the year limit",
         {"1", "2", "3", "40", "200", "50", "120"},
         {"1", "2", "25", "30", "40", "50", "120"},
         {"20", "50", "70", "120", "10", "250", "450"},
         {"", "", "25", "30", "40", "100", "150"}},
        {"second step, three months = six months above the half-year limit",
         {"1", "2", "35", "200", "5", "50", "120"},
         {"1", "2", "25", "35", "50", "50", "120"},
         {"20", "50", "70", "10", "180", "250", "450"},
         {"", "", "25", "35", "50", "100", "150"}},
    };
    for (const auto& c : cases) {
        FakePerformanceCap cap = FakePerformanceCap::FormDefaults();
        // Index 2 is tested because every overriding case fills it, while week and month limits
        // may legitimately be empty, as in the "empty limit box" case.
        if (!c.limits[2].empty()) {
            cap.limits = c.limits;
        }
        // Replacements for week and month are empty by default, so index 2 again decides whether
        // the case overrides them.
        if (!c.replacements[2].empty()) {
            cap.replacements = c.replacements;
        }
        // CapFakePerformance edits the texts in place, so the const case data is copied first.
        ReturnTexts returns = c.returns;
        CapFakePerformance(returns, cap);
        EXPECT_EQ(returns, c.expected) << c.what;
    }
}

TEST(FakePerformanceCap, FormDefaults) {
    const FakePerformanceCap cap = FakePerformanceCap::FormDefaults();
    EXPECT_TRUE(cap.enabled);
    EXPECT_EQ(cap.limits, (ReturnTexts{"20", "50", "70", "120", "180", "250", "450"}));
    EXPECT_EQ(cap.replacements, (ReturnTexts{"", "", "25", "30", "50", "100", "150"}));
}

// NaN marks "no value" in the expected column. Because NaN never equals itself, such rows are
// checked with std::isnan.
constexpr double kNoValue = NAN;

// MomentumRatio divides the numerator by base raised to the exponent and rounds to three decimals,
// with halves rounded away from zero. Example: 3.5^0.25 ≈ 1.3678, and 1.2 / 1.3678 ≈ 0.8773, which
// rounds to 0.877. Negative bases and zero bases give NaN, since the result is undefined, infinite
// or 0/0.
TEST(MomentumRatios, RoundedExponentsRoundedResultsAndNoValueForBadBases) {
    const struct {
        double numerator;
        double base;
        double exponent;
        double expected;
    } cases[] = {
        {1.2, 3.5, kMonthExponent, 0.877},
        {3.5, 6, kQuarterExponent, 1.938},   // 1/3 exactly would
                                             // give 1.926
        {3.5, 10, kHalfYearExponent, 2.366}, // 1/6: 2.385
        {3.5, 20, kYearExponent, 2.754},     // 1/12: 2.727
        {8, 8, kQuarterExponent, 4.028},     // 1/3: 4
        {-1.5, 2, kMonthExponent, -1.261},
        {0.0015, 1, kMonthExponent, 0.002}, // halves go away from zero
        {-0.0015, 1, kMonthExponent, -0.002},
        {-0.0004, 1, kMonthExponent, 0.0},
        {0, 5, kMonthExponent, 0.0},
        {2, -16, kMonthExponent, kNoValue}, // a negative base has no fractional power
        {2, 0, kMonthExponent, kNoValue},   // infinite
        {-2, 0, kQuarterExponent, kNoValue},
        {0, 0, kYearExponent, kNoValue}, // 0/0
    };
    for (const auto& c : cases) {
        const double ratio = MomentumRatio(c.numerator, c.base, c.exponent);
        const std::string what =
            std::to_string(c.numerator) + " / " + std::to_string(c.base) + "^" + std::to_string(c.exponent);
        if (std::isnan(c.expected)) {
            EXPECT_TRUE(std::isnan(ratio)) << what << " gave " << ratio;
        } else {
            EXPECT_DOUBLE_EQ(ratio, c.expected) << what;
            // Because -0.0 == 0.0, a tiny negative such as -0.0004 is checked with signbit to
            // prove it rounds to +0 rather than -0.
            EXPECT_FALSE(std::signbit(ratio) && ratio == 0.0) << what << " gave -0";
        }
    }
    // Exact equality on doubles holds here because the exponents are these rounded literals, not
    // computed fractions such as 1/3.
    EXPECT_EQ(kMonthExponent, 0.25);
    EXPECT_EQ(kQuarterExponent, 0.33);
    EXPECT_EQ(kHalfYearExponent, 0.17);
    EXPECT_EQ(kYearExponent, 0.08);
}

TEST(MomentumRatios, EachRatioTakesItsOwnPeriods) {
    const MomentumRatios ratios = ComputeMomentumRatios(1.2, 3.5, 6, 10, 20);
    EXPECT_DOUBLE_EQ(ratios.month, 0.877);
    EXPECT_DOUBLE_EQ(ratios.quarter, 1.938);
    EXPECT_DOUBLE_EQ(ratios.halfYear, 2.366);
    EXPECT_DOUBLE_EQ(ratios.year, 2.754);

    // Only the month ratio has the month under its power.
    const MomentumRatios negativeMonth = ComputeMomentumRatios(1, -2, 16, 0, -1);
    EXPECT_TRUE(std::isnan(negativeMonth.month));
    EXPECT_DOUBLE_EQ(negativeMonth.quarter, MomentumRatio(-2, 16, 0.33));
    EXPECT_TRUE(std::isnan(negativeMonth.halfYear));
    EXPECT_TRUE(std::isnan(negativeMonth.year));
}

// The entry of a fund as the service sends it, edited: `from` replaced by `to`.
std::string EditedEntry(std::string_view from, std::string_view to) {
    // All other members keep their ListFund defaults, which makes the code 000001.
    test::ListFund fund;
    fund.dayChange = "2.03";
    fund.returns = {"6.51", "3.5", "6", "10", "20", "161.10", "120"};
    std::string entry = test::EntryJson(fund);
    // Only the first occurrence is replaced. An empty `from` is found at 0 and replaced by
    // nothing, so EditedEntry("", "") gives the unedited entry.
    const std::size_t at = entry.find(from);
    return at == std::string::npos ? entry : entry.replace(at, from.size(), to);
}

// Members are found by name, so an unexpected member changes no value. A renamed week still yields
// its value, because the name sits where the week is expected. A dropped member yields empty text
// rather than the value of whatever now sits in its place. Each irregular case must clear the
// expected-members flag and be named by the warning.
TEST(MarketFundRecord, EntriesAreReadByMemberNameWhateverTheirOrder) {
    const struct {
        const char* label;
        std::string entry;
        std::string week;
        std::string threeYears;
        std::string dayChange;
        bool expectedMembers;
        std::string warningNames; // named by the warning
    } cases[] = {
        {"as expected", EditedEntry("", ""), "6.51", "161.10", "2.03", true, ""},
        {"a member more", EditedEntry(R"("prerate")", R"("F007":"9.99","prerate")"), "6.51", "161.10", "2.03",
         false, "F007"},
        // Renamed in its place: the place still tells what it is.
        {"week renamed", EditedEntry(R"("F003N_FUND33")", R"("F003N_FUND34")"), "6.51", "161.10", "2.03",
         false, "F003N_FUND34"},
        // Dropped: its place holds F005 now, which is not the week.
        {"week missing", EditedEntry(R"("F003N_FUND33":"6.51",)", ""), "", "161.10", "2.03", false,
         "F003N_FUND33"},
        {"three years missing", EditedEntry(R"(,"F015N_FUND33":"161.10")", ""), "6.51", "", "2.03", false,
         "F015N_FUND33"},
        {"day change missing", EditedEntry(R"("prerate":"2.03",)", ""), "6.51", "161.10", "", false,
         "prerate"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        JsonDocument entry;
        ASSERT_TRUE(entry.Parse(c.entry)) << c.entry;
        // The flag starts as the opposite of the wanted answer, which proves ReadMarketFundTexts
        // writes it in both directions instead of leaving it untouched.
        bool expected = !c.expectedMembers;
        const MarketFundTexts texts = ReadMarketFundTexts(entry, &expected);
        EXPECT_EQ(texts.returns[0], c.week);
        EXPECT_EQ(texts.returns[5], c.threeYears);
        EXPECT_EQ(texts.dayChange, c.dayChange);
        // Members that the edits didn't touch must read as usual in every case.
        EXPECT_EQ(texts.returns[1], "3.5");
        EXPECT_EQ(texts.returns[6], "120");
        EXPECT_EQ(texts.code, "000001");
        EXPECT_EQ(expected, c.expectedMembers);
        // Comparing the entry's root member names ("" path) with CompareListMembers must agree
        // with the flag ReadMarketFundTexts reported.
        const ListMemberDifference difference = CompareListMembers(entry.MemberNamesAt(""));
        EXPECT_EQ(difference.Empty(), c.expectedMembers);
        if (!c.expectedMembers) {
            // The warning text must contain the offending member's name; the full warning is
            // streamed on failure.
            EXPECT_NE(ListMemberWarning(difference).find(c.warningNames), std::string::npos)
                << ListMemberWarning(difference);
        }
    }
}

TEST(MarketFundRecord, CapAppliesOnlyWhenEnabledAndScoresInSinglePrecision) {
    MarketFundTexts texts;
    texts.code = "000001";
    texts.name = "\\u6d4b\\u8bd5";
    texts.returns = {"25", "3.5", "6", "10", "20", "50", "120"};
    const ScoringWeights scoreWeights = WeightsFromTexts(kDefaultScoreWeightTexts);
    const ScoringWeights amplitudeWeights = WeightsFromTexts(kDefaultAmplitudeWeightTexts);

    FakePerformanceCap cap = FakePerformanceCap::FormDefaults();
    // With the cap on, week 25 is above its limit of 20 and becomes empty text, stored as 0. The
    // month ratio is then 0 / 3.5^0.25, which is 0.
    const MarketFundRecord capped = RateMarketFund(texts, cap, scoreWeights, amplitudeWeights);
    EXPECT_EQ(capped.name, "测试");
    EXPECT_EQ(capped.returns[0], 0.0);
    EXPECT_DOUBLE_EQ(capped.ratios.month, 0.0);

    // With the cap off, the same texts keep week 25, and the score must change with it.
    cap.enabled = false;
    const MarketFundRecord uncapped = RateMarketFund(texts, cap, scoreWeights, amplitudeWeights);
    EXPECT_EQ(uncapped.returns[0], 25.0);
    EXPECT_NE(uncapped.rating.score, capped.rating.score);

    // 1.2 is not a float: the score sees 1.2000000476837158.
    texts.returns = {"1.2", "3.5", "6", "10", "20", "50", "120"};
    // In every rated row of these tests the composite is score minus amplitude: 116 - 27 = 89.
    const MarketFundRecord rated = RateMarketFund(texts, cap, scoreWeights, amplitudeWeights);
    EXPECT_EQ(rated.rating.score, 116);
    EXPECT_EQ(rated.rating.amplitude, 27);
    EXPECT_EQ(rated.rating.composite, 89);
    EXPECT_EQ(rated.rating.grade, 9);
    // The stored return is the double 1.2 even though the score was computed from its float value.
    EXPECT_EQ(rated.returns[0], 1.2); // stored in double precision
}

// A record with fixed composite and ratios. Each case overrides only code, date and the year
// ratio.
MarketFundRecord StatementRecord() {
    MarketFundRecord record;
    record.code = "000001";
    record.netDate = "2024-03-15";
    record.rating.composite = -59;
    record.ratios = {0.877, 1.938, 2.366, 2.754};
    return record;
}

// The statement is "call fund_list_verify(" followed by the quoted code, the given number, the
// composite, the quoted address, the four ratios and the quoted date. Inside quotes, backslash,
// single quote, double quote, newline, carriage return and NUL are escaped with a backslash. A NaN
// ratio is written as unquoted NULL.
TEST(FundListVerifyStatement, TextsStayInsideTheirLiteralsAndMissingRatiosGoAsNull) {
    const struct {
        const char* what;
        std::string code;
        std::string date;
        std::string address;
        double yearRatio;
        const char* expected;
    } cases[] = {
        {"plain", "000001", "2024-03-15", "", 2.754,
         "call fund_list_verify('000001',7,-59,'',0.877,1.938,2.366,2.754,'2024-03-15'); \r\n"},
        {"quotes and backslashes escaped", "00'1", "2024\\'); drop table x; --", "a\"b", 2.754,
         "call fund_list_verify('00\\'1',7,-59,'a\\\"b',0.877,1.938,2.366,2.754,"
         "'2024\\\\\\'); drop table x; --'); \r\n"},
        {"line breaks and NUL escaped", std::string("0\n\r\0", 4), "d", "", 2.754,
         "call fund_list_verify('0\\n\\r\\0',7,-59,'',0.877,1.938,2.366,2.754,'d'); \r\n"},
        {"no ratio value", "000001", "2024-03-15", "", NAN,
         "call fund_list_verify('000001',7,-59,'',0.877,1.938,2.366,NULL,'2024-03-15'); \r\n"},
    };
    for (const auto& c : cases) {
        MarketFundRecord record = StatementRecord();
        record.code = c.code;
        record.netDate = c.date;
        record.ratios.year = c.yearRatio;
        // The second argument, 7, is written into the statement as given.
        EXPECT_EQ(FundListVerifyStatement(record, 7, c.address), c.expected) << c.what;
    }
}

} // namespace
} // namespace fs
