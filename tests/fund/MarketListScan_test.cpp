/*
 * Checks that ScanUsualMarketList either reads a market-list answer into exactly the per-fund
 * texts that the JSON document path gives, or refuses it and leaves the ScannedMarketList
 * untouched. The document path is ParseMarketList followed by ReadMarketFundTexts on each entry of
 * data.data. Answers come from test::ListAnswer and are then edited by string replacement to add,
 * drop, reorder or corrupt one piece. ExpectReadAsTheDocumentOrRefused runs each answer through
 * both paths and compares them text by text. A second test repeats this on a 4000-fund answer of
 * over 2 MiB, with faults placed at one quarter or three quarters of its length.
 */
#include "MarketDownloadAnswers.h"

#include "fund/MarketFundRecord.h"
#include "fund/MarketListScan.h"
#include "fund/MarketListText.h"
#include "toolkit/JsonDocument.h"

#include <gtest/gtest.h>

#include <functional>

namespace fs {
namespace {

using test::ListFund;

// What the program's JSON document reads from the same answer: the texts of
// every entry of data.data, or nothing when it cannot be parsed.
std::optional<std::vector<MarketFundTexts>> DocumentTexts(const std::string& answer, JsonDocument& document) {
    // On a parse failure the caller gets nullopt rather than an empty vector, so an unparsable
    // answer is never mistaken for one with no funds.
    if (!ParseMarketList(answer, document)) {
        return std::nullopt;
    }
    const JsonDocument funds = document.DocumentAt("data.data");
    std::vector<MarketFundTexts> texts;
    // CountAt("") counts the children of the data.data node itself; an object with no members, as
    // in the "no funds" case, gives an empty vector.
    for (int k = 0; k < funds.CountAt(""); ++k) {
        texts.push_back(ReadMarketFundTexts(funds.ChildAt(k)));
    }
    return texts;
}

void ExpectSameTexts(const std::vector<MarketFundTexts>& scanned, const std::vector<MarketFundTexts>& read) {
    // ASSERT_EQ returns from this function when the counts differ, so the loop below never indexes
    // past the shorter vector.
    ASSERT_EQ(scanned.size(), read.size());
    for (std::size_t fund = 0; fund < scanned.size(); ++fund) {
        MarketFundTexts a = scanned[fund];
        MarketFundTexts b = read[fund];
        // Each text index is compared on its own, so a failure names both the fund and the text
        // that differ.
        for (int k = 0; k < kMarketFundTextCount; ++k) {
            EXPECT_EQ(MarketFundText(a, k), MarketFundText(b, k)) << "fund " << fund << ", text " << k;
        }
    }
}

// Replaces only the first occurrence of from. If from is absent, the test fails and the text comes
// back unchanged, so a case built on a stale pattern fails instead of quietly testing the unedited
// answer.
std::string Replaced(std::string text, std::string_view from, std::string_view to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// Only the code is set; every other member keeps ListFund's default, which is what the replacement
// patterns below search for.
ListFund Fund(std::string code) {
    ListFund fund;
    fund.code = std::move(code);
    return fund;
}

// The scan reads the answer and gives the document's texts, or refuses it
// whole and leaves it as it came.
void ExpectReadAsTheDocumentOrRefused(const std::string& answer, bool read) {
    ScannedMarketList list;
    list.text = answer;
    ASSERT_EQ(ScanUsualMarketList(list), read);
    // A refused answer must leave funds empty and text equal to the input byte for byte, so the
    // document can still parse the same answer afterwards.
    if (!read) {
        EXPECT_TRUE(list.funds.empty());
        EXPECT_EQ(list.text, answer);
        return;
    }
    JsonDocument document;
    // For an accepted answer the document must parse it too; the ASSERT stops the comparison if it
    // does not.
    const auto texts = DocumentTexts(answer, document);
    ASSERT_TRUE(texts.has_value());
    ExpectSameTexts(list.funds, *texts);
}

// Two distinct codes in the default wrapping; most cases below derive from this answer by one or
// two replacements.
const std::string kUsual = test::ListAnswer({Fund("000001"), Fund("000002")});

// Every answer the scan reads gives exactly the document's texts; every
// other answer is refused whole and left as it came, for the document.
TEST(MarketListScan, ReadsWhatTheDocumentReadsOrRefusesTheAnswer) {
    ListFund escaped = Fund("000003");
    escaped.name = R"(A\/B\n\u57fa\"C\\)";
    ListFund bare = Fund("000004");
    bare.returns[2] = "null";
    // Accepted cases vary only what JSON allows: blanks, an array of entries, escapes, unquoted
    // numbers and null, deep sibling members, an empty data object. Refused cases change an
    // entry's member set or order, repeat a fund or data, break the "f" + code key, or break the
    // syntax. The zero-byte value is built with an explicit length of 12 so the embedded \0 is
    // kept; a plain literal would end the string there.
    const struct {
        const char* what;
        std::string answer;
        bool read;
    } cases[] = {
        {"usual, wrapped", kUsual, true},
        {"plain, blanks around every token",
         Replaced(Replaced(test::ListAnswer({Fund("000001")}, test::Wrapping::Plain), "\"data\":{",
                           " \r\n\t\"data\" : { "),
                  R"("name":)", R"( "name" :	)"),
         true},
        {"an array of entries",
         test::ListAnswer({Fund("000001"), Fund("000001")}, test::Wrapping::Callback, test::ListShape::Array),
         true},
        {"escapes the document decodes", test::ListAnswer({escaped, bare}), true},
        {"numbers and null unquoted",
         Replaced(Replaced(kUsual, R"("newnet":"1.2345")", R"("newnet":1.2345)"), R"("F008":"3.5")",
                  R"("F008":-3.5e+1)"),
         true},
        {"deep members beside the funds",
         Replaced(kUsual, R"("msg":"is access")", R"("msg":[{"a":[1,2,{"b":null}]},"\"x\""],"n":-0.5)"),
         true},
        {"no funds", R"(g({"error":{"id":0},"data":{"data":{}}}))", true},
        {"a member more", Replaced(kUsual, R"("dt":"1",)", R"("dt":"1","new":"x",)"), false},
        {"a member less", Replaced(kUsual, R"("dt":"1",)", ""), false},
        {"members reordered", Replaced(kUsual, R"("dt":"1","buy":"1")", R"("buy":"1","dt":"1")"), false},
        {"one fund twice", test::ListAnswer({Fund("000001"), Fund("000001")}), false},
        {"a key that is not f + code", Replaced(kUsual, R"("f000002":)", R"("x000002":)"), false},
        {"data twice", Replaced(kUsual, R"("error":)", R"("data":{"data":{}},"error":)"), false},
        {"inner data missing", R"(g({"error":{"id":1},"data":{"list":{}}}))", false},
        {"text after the answer", Replaced(kUsual, "}})", "}}{\"x\":1})"), false},
        {"a single-quoted value", Replaced(kUsual, R"("type":"hhx")", R"("type":'hhx')"), false},
        {"a trailing comma", Replaced(kUsual, "}}})", "},}})"), false},
        {"a nested value in an entry", Replaced(kUsual, R"("dt":"1")", R"("dt":[1])"), false},
        {"a zero byte", Replaced(kUsual, R"("type":"hhx")", std::string("\"type\":\"h\0x\"", 12)), false},
        {"a bad unicode escape", Replaced(kUsual, R"(\u6d4b)", R"(\u6d"b)"), false},
        {"an unknown literal", Replaced(kUsual, R"("dt":"1")", R"("dt":yes)"), false},
        {"cut off", kUsual.substr(0, kUsual.size() / 2), false},
    };
    for (const auto& c : cases) {
        // SCOPED_TRACE attaches the case label to every failure raised inside the helper.
        SCOPED_TRACE(c.what);
        ExpectReadAsTheDocumentOrRefused(c.answer, c.read);
    }
}

// A whole market is read in two halves at once; the halves together read
// what the document reads, and a fault in either refuses the answer.
TEST(MarketListScan, ReadsALargeAnswerInTwoHalvesAsOne) {
    std::vector<ListFund> funds;
    // Codes run from 100000 to 103999, and every seventh fund (n = 0, 7, 14, …) gets an escaped
    // name, so escapes appear throughout both halves.
    for (int n = 0; n < 4000; ++n) {
        funds.push_back(Fund(std::to_string(100000 + n)));
        funds.back().name = n % 7 == 0 ? R"(A\/B\u57fa)" : funds.back().name;
    }
    const std::string usual = test::ListAnswer(funds);
    // 2 << 20 is 2097152 bytes; if ListAnswer's entries ever shrink, this fails instead of letting
    // the cases run on a small answer.
    ASSERT_GT(usual.size(), std::size_t{2} << 20);
    // With an answer of, say, 2.4 MB, late is about 1.8 MB and early about 0.6 MB in.
    const std::size_t late = usual.size() * 3 / 4;
    const std::size_t early = usual.size() / 4;
    const auto withExtraMember = [&usual](std::size_t from) {
        std::string answer = usual;
        // The extra member goes before the first "dt":"1" found at or after from, so it lands in
        // the first entry at or past that offset.
        answer.insert(answer.find(R"("dt":"1",)", from), R"("new":"x",)");
        return answer;
    };
    std::string repeated = usual;
    // 26 is the length of "f103999":{"code":"103999"; the last fund's key and code become those of
    // fund 100001, which sits near the start.
    repeated.replace(repeated.find(R"("f103999":{"code":"103999")"), 26, R"("f100001":{"code":"100001")");
    const struct {
        const char* what;
        std::string answer;
        bool read;
    } cases[] = {
        {"usual", usual, true},
        {"a member more in the second half", withExtraMember(late), false},
        {"a member more in the first half", withExtraMember(early), false},
        {"a fund of the first half again in the second", repeated, false},
        {"cut off in the second half", usual.substr(0, late), false},
    };
    for (const auto& c : cases) {
        // The same helper as above, so a refused large answer must also stay unchanged and
        // fundless.
        SCOPED_TRACE(c.what);
        ExpectReadAsTheDocumentOrRefused(c.answer, c.read);
    }
}

} // namespace
} // namespace fs
