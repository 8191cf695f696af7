/*
 * Tests describe a lenient JSON tree: Parse accepts unquoted keys, single quotes, numbers kept as
 * written and missing or extra commas, and on failure reports a code and byte position and leaves
 * an empty root. Reads go through path strings (names, dots, [n] positions, bracketed names) in
 * TextAt, CountAt, TypeAt, KeyAt and JsonAt. Copies and DocumentAt views share nodes, so edits and
 * re-parses through one are seen by the others, while CopyAt detaches. SetAt, AppendAt and
 * RemoveAt build and edit trees. The helpers Parsed, NumberedObject, ExpectReads and FundEntry
 * build inputs, and the tests share no state.
 */
#include "toolkit/JsonDocument.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

using namespace std::string_literals;

namespace fs {
namespace {

// A failed parse still returns the document after recording the failure, so the caller's checks
// run against whatever the document holds. The code is streamed as an int so that it prints.
JsonDocument Parsed(std::string_view text, bool decodeUnicode = false) {
    JsonDocument document;
    JsonParseError error;
    EXPECT_TRUE(document.Parse(text, decodeUnicode, &error))
        << text << " failed with " << static_cast<int>(error.code) << " at " << error.position;
    return document;
}

// An object with `count` members "k0".."k<count-1>" holding 0..count-1.
std::string NumberedObject(int count) {
    std::string text = "{";
    for (int i = 0; i < count; ++i) {
        // Only the first member goes without a leading comma: a count of 3 gives
        // {"k0":0,"k1":1,"k2":2}, and 0 gives "{}".
        text += (i > 0 ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
    }
    return text + "}";
}

// A document text, a path into it, and the exact TextAt result expected there.
struct ReadCase {
    const char* text;
    const char* path;
    const char* expected;
};

// SCOPED_TRACE labels every failing expectation with the text and path of the current row.
void ExpectReads(const ReadCase* begin, const ReadCase* end) {
    for (const ReadCase* c = begin; c != end; ++c) {
        SCOPED_TRACE(std::string(c->text) + " @ " + c->path);
        EXPECT_EQ(Parsed(c->text).TextAt(c->path), c->expected);
    }
}

// TextAt gives numbers and literals as their raw text ("2.50", not 2.5). The empty path means the
// root, so CountAt("") counts the root's three members.
TEST(JsonDocumentTest, ReadsTheLenientFormsTheServicesSend) {
    const JsonDocument document = Parsed("{a:1,'b':'x',\"c\":[1,2.50,true,null]}");
    EXPECT_EQ(document.TextAt("a"), "1");
    EXPECT_EQ(document.TextAt("b"), "x");
    EXPECT_EQ(document.TextAt("c[0]"), "1");
    EXPECT_EQ(document.TextAt("c[1]"), "2.50");
    EXPECT_EQ(document.TextAt("c[2]"), "true");
    EXPECT_EQ(document.TextAt("c[3]"), "null");
    EXPECT_EQ(document.CountAt("c"), 4);
    EXPECT_EQ(document.CountAt(""), 3);
    EXPECT_EQ(document.TypeAt("a"), JsonType::Integer);
    EXPECT_EQ(document.TypeAt("b"), JsonType::String);
    EXPECT_EQ(document.TypeAt("c"), JsonType::Array);
    EXPECT_EQ(document.TypeAt("c[1]"), JsonType::Double);
    EXPECT_EQ(document.TypeAt("c[2]"), JsonType::Bool);
    EXPECT_EQ(document.TypeAt("c[3]"), JsonType::Null);
    EXPECT_EQ(document.TypeAt(""), JsonType::Object);
}

// A value's text is kept verbatim between the separators, trimmed only at its ends, so "1 2", "-"
// and "." are accepted. A string opened by one kind of quote ends only at the same kind, so the
// other kind is content. Two adjacent strings read as one value running from the first quote to
// the last.
TEST(JsonDocumentTest, KeepsNumbersAndLiteralsAsWritten) {
    const ReadCase cases[] = {
        {"[1.50]", "[0]", "1.50"},
        {"[-0]", "[0]", "-0"},
        {"[+3]", "[0]", "+3"},
        {"[1E+2]", "[0]", "1E+2"},
        {"[.5]", "[0]", ".5"},
        {"[ 12 ]", "[0]", "12"},
        {"[1 2]", "[0]", "1 2"},
        {"[-]", "[0]", "-"},
        {"[.]", "[0]", "."},
        {"{\"a\" : 007 }", "a", "007"},
        {"[\"a\", 'b']", "[1]", "b"},
        {"[\"\"]", "[0]", ""},
        {"[\"a,b]\"]", "[0]", "a,b]"},
        {"['say \"hi\"']", "[0]", "say \"hi\""},
        {"[\"x\" \"y\"]", "[0]", "x\" \"y"},
    };
    ExpectReads(std::begin(cases), std::end(cases));
}

// The type follows the characters: digits and signs only give Integer, even a lone "-". A '.', an
// 'e' or a sign after the first character gives Double ("1-2"). Each text is checked both inside
// an array and as the whole document, so a bare scalar is a valid root.
TEST(JsonDocumentTest, TypesNumbersByTheirShape) {
    const struct {
        const char* text;
        JsonType type;
    } cases[] = {
        {"0", JsonType::Integer},  {"-12", JsonType::Integer}, {"+7", JsonType::Integer},
        {"-", JsonType::Integer},  {"1.0", JsonType::Double},  {"1e3", JsonType::Double},
        {".", JsonType::Double},   {"1-2", JsonType::Double},  {"true", JsonType::Bool},
        {"false", JsonType::Bool}, {"null", JsonType::Null},   {"\"1\"", JsonType::String},
        {"'1'", JsonType::String},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Parsed(std::string("[") + c.text + "]").TypeAt("[0]"), c.type);
        EXPECT_EQ(Parsed(c.text).TypeAt(""), c.type) << "at the top level";
    }
}

// A missing comma between containers is accepted, and leading, trailing and doubled commas are
// skipped.
TEST(JsonDocumentTest, ToleratesMissingAndExtraSeparators) {
    const struct {
        const char* text;
        int count;
    } cases[] = {
        {"[[1] 2]", 2},
        {"[[1],[2]]", 2},
        {"[1,]", 1},
        {"[,1]", 1},
        {"[1,,2]", 2},
        {"[]", 0},
        {"{}", 0},
        {"{\"a\":1,}", 1},
        {"{,\"a\":1}", 1},
        {"{\"a\":{} \"b\":2}", 2},
        {" \r\n\t[ 1 , 2 ]\n", 2},
        // A top-level container after a closed one continues the root.
        {"{\"a\":1}{\"b\":2}", 2},
        {"[1][2,3]", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Parsed(c.text).CountAt(""), c.count);
    }
}

// An unquoted key runs to the colon and is trimmed only at its ends, so "a b" keeps its inner
// space; a quoted key may contain a colon.
TEST(JsonDocumentTest, UnquotedKeysAreTakenAsWritten) {
    const ReadCase cases[] = {
        {"{a b:1}", "a b", "1"},
        {"{ name :'x'}", "name", "x"},
        {"{\"q\" :2}", "q", "2"},
        {"{'sq':3}", "sq", "3"},
        {"{\"with:colon\":4}", "with:colon", "4"},
    };
    ExpectReads(std::begin(cases), std::end(cases));
}

// Positions are byte offsets. Unclosed points at the end of the text ("{\"a\":1" has 6 bytes and
// gives 6). BadValue points at the start of the faulty value, and BadObject at the place where a
// member key was expected ("{:1}" gives 1). Afterwards the root is written as two characters, an
// empty container, unlike a default document, which writes "".
TEST(JsonDocumentTest, RejectsMalformedTextWithCodeAndPosition) {
    const struct {
        std::string text;
        JsonParseCode code;
        std::size_t position;
    } cases[] = {
        {"", JsonParseCode::NoText, 0},
        {"{\"a\":1", JsonParseCode::Unclosed, 6},
        {"[1,2", JsonParseCode::Unclosed, 4},
        {"{\"a\":[1]", JsonParseCode::Unclosed, 8},
        {"{\"a\":1]", JsonParseCode::Unclosed, 7},          // "1]" is one value text that never ends
        {"{\"a\":1,\"b\":tr", JsonParseCode::Unclosed, 13}, // a cut-off answer
        {"[1,fals", JsonParseCode::Unclosed, 7},
        {"{\"a\":}", JsonParseCode::BadValue, 5},
        {"{\"a\",\"b\":1}", JsonParseCode::BadValue, 4},
        {"{\"a\"}", JsonParseCode::BadValue, 4},
        {"{:1}", JsonParseCode::BadObject, 1},
        {"{\"\":1}", JsonParseCode::BadObject, 3},
        {"{{}}", JsonParseCode::BadObject, 1},
        {"{\"a\":1 {}}", JsonParseCode::BadValue, 5},
        {"[[1] [2]]", JsonParseCode::BadObject, 5},
        {"{\"a\":{} {}}", JsonParseCode::BadObject, 8},
        {"{\"a\" x:1}", JsonParseCode::BadObject, 5},
        {"{a\"b\":1}", JsonParseCode::BadObject, 2},
        {"{\"a\"\"b\":1}", JsonParseCode::BadObject, 4},
        {"{]", JsonParseCode::BadObject, 1},
        {"tru", JsonParseCode::BadValue, 0},
        {"  nul", JsonParseCode::BadValue, 2},
        {"[NULL]", JsonParseCode::BadValue, 1},
        {"[1 [2]]", JsonParseCode::BadValue, 1},
        {"[1.2.3]", JsonParseCode::BadValue, 1},
        {"[0x1F]", JsonParseCode::BadValue, 1},
        {"[1}", JsonParseCode::Unclosed, 3},
        {"[\"abc", JsonParseCode::BadValue, 1},
        {"[\"abc']", JsonParseCode::BadValue, 1},
        {"['x' y]", JsonParseCode::BadValue, 1},
        {"[\"a\\\"]", JsonParseCode::BadValue, 1},
        {"[\"\\u12\"]", JsonParseCode::BadValue, 1}, // "\u" swallows six characters, quote included
        {"{\"a", JsonParseCode::BadValue, 1},
        {"\"abc", JsonParseCode::BadValue, 0},
        {"\"", JsonParseCode::BadValue, 0},
        {"'abc\"", JsonParseCode::BadValue, 0},
        {"g({\"a\":1})", JsonParseCode::BadValue, 0},
        {"{\"a\":1}}", JsonParseCode::BadValue, 7},
        {"]", JsonParseCode::BadValue, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        JsonDocument document;
        JsonParseError error;
        EXPECT_FALSE(document.Parse(c.text, false, &error));
        EXPECT_EQ(error.code, c.code);
        EXPECT_EQ(error.position, c.position);
        // Whatever was built before the fault is gone.
        EXPECT_EQ(document.CountAt(""), 0);
        EXPECT_EQ(document.TextAt("a"), "");
        EXPECT_EQ(document.JsonAt("").size(), 2u);
    }
}

// "[0]" selects an object member by position, so the first entry is found without knowing its key.
// A re-parse replaces the root's kind too: after the array, "[0]" on the new object gives its
// first member.
TEST(JsonDocumentTest, FailedParseEmptiesWhatAnEarlierParseLeft) {
    JsonDocument document = Parsed("{\"data\":{\"data\":{\"f1\":{\"code\":\"000001\"}}}}");
    ASSERT_EQ(document.TextAt("data.data[0].code"), "000001");
    JsonParseError error;
    EXPECT_FALSE(document.Parse("{\"data\":{\"data\":{\"f1\":{\"code\":\"000002\"}}}", false, &error));
    EXPECT_EQ(error.code, JsonParseCode::Unclosed);
    EXPECT_EQ(document.CountAt(""), 0);
    EXPECT_EQ(document.TextAt("data.data[0].code"), "");

    ASSERT_TRUE(document.Parse("[5]"));
    EXPECT_EQ(document.TextAt("[0]"), "5");
    EXPECT_TRUE(document.Parse("{\"b\":2}"));
    EXPECT_EQ(document.TextAt("[0]"), "2") << "nothing of the array answer is left";
}

// The s suffix keeps the embedded zero byte inside the string's length, so the test reaches
// Parse's own stop at that byte. A text that starts with it counts as no text.
TEST(JsonDocumentTest, TextEndsAtAZeroByte) {
    const JsonDocument document = Parsed("[1]\0garbage"s);
    EXPECT_EQ(document.CountAt(""), 1);
    JsonDocument empty;
    JsonParseError error;
    EXPECT_FALSE(empty.Parse("\0[1]"s, false, &error));
    EXPECT_EQ(error.code, JsonParseCode::NoText);
}

// Removing the closing brace lets the repeated members follow the filler. With a filler of 30, "a"
// stays at position 30 and "b" at 31 after their later values replace the first ones, so the count
// is 33.
TEST(JsonDocumentTest, RepeatedKeyKeepsFirstPlaceAndLastValue) {
    // Small objects are searched member by member, large ones by hash; both
    // must agree.
    for (const int filler : {0, 30}) {
        SCOPED_TRACE(filler);
        std::string text = NumberedObject(filler);
        text.pop_back();
        text += std::string(filler > 0 ? "," : "") + "\"a\":1,\"b\":2,\"a\":{\"x\":[3]},\"c\":4,\"b\":5}";
        const JsonDocument document = Parsed(text);
        EXPECT_EQ(document.CountAt(""), filler + 3);
        std::vector<std::string> tail = document.MemberNamesAt("");
        tail.erase(tail.begin(), tail.begin() + filler);
        EXPECT_EQ(tail, (std::vector<std::string>{"a", "b", "c"}));
        EXPECT_EQ(document.TextAt("a.x[0]"), "3");
        EXPECT_EQ(document.TextAt("b"), "5");
        EXPECT_EQ(document.TextAt("[" + std::to_string(filler) + "].x[0]"), "3");
        EXPECT_EQ(document.TextAt("[" + std::to_string(filler + 1) + "]"), "5");
    }
}

TEST(JsonDocumentTest, DecodesEscapesInStringsAndKeys) {
    const struct {
        const char* name;
        std::string text; // the inside of a double-quoted string
        bool decodeUnicode;
        std::string expected;
    } cases[] = {
        {"unicode escape left for the caller", "\\u4e2d\\u6587", false, "\\u4e2d\\u6587"},
        {"unicode escape decoded on request", "\\u4e2d\\u6587", true, "中文"},
        {"upper-case hex", "\\u4E2D", true, "中"},
        {"surrogate pair joined", "\\ud83d\\ude00", true, "😀"},
        {"lone surrogate", "\\ud83dx", true, "\uFFFDx"},
        {"short unicode escape stays", "\\u4e2x", true, "\\u4e2x"},
        {"line feed gives CR LF", "a\\nb", false, "a\r\nb"},
        {"escaped CR LF stays one break", "a\\r\\nb", false, "a\r\nb"},
        {"raw CR before an escaped LF", "a\r\\nb", false, "a\r\nb"},
        {"line feed first", "\\n", false, "\r\n"},
        {"simple escapes", "\\\\\\/\\\"\\b\\t\\f\\r", false, "\\/\"\b\t\f\r"},
        {"escaped backslash before u", "\\\\u4e2d", true, "\\u4e2d"},
        {"unknown pair stays", "\\x\\'", false, "\\x\\'"},
        {"no escapes", "plain 中文", false, "plain 中文"},
        {"escape right after a bare \\u", "\\u\\\\xyz", false, "\\u\\xyz"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Parsed("[\"" + c.text + "\"]", c.decodeUnicode).TextAt("[0]"), c.expected);
        const JsonDocument keyed = Parsed("{\"" + c.text + "\":1}", c.decodeUnicode);
        EXPECT_EQ(keyed.MemberNamesAt(""), std::vector<std::string>{c.expected});
    }
    EXPECT_EQ(Parsed("['it\\'s']").TextAt("[0]"), "it\\'s") << "the escaped quote does not close";
}

// Bracketed single-quoted names select by name, but the table expects ["other"] to give the first
// member. A backslash keeps a dot inside a name, and a dot before a bracket is tolerated. A name
// right after a bracket without a dot, a bare number after a dot, negative or out-of-range
// positions, a wrong-case name and a container (no text of its own) all give "". KeyAt gives ""
// for array elements and for the root.
TEST(JsonDocumentTest, PathsSelectMembersByNameOrPosition) {
    const JsonDocument document =
        Parsed(R"({"data":[{"asset":"a0","themeList":[{"field_name":"f","other":"o"}]}],)"
               R"("x.y":1,"z":{"q":[10,20]},"n":null})");
    const struct {
        const char* path;
        const char* expected;
    } cases[] = {
        {"data[0].asset", "a0"},
        {"data[0].themeList[0]['field_name']", "f"},
        {"data[0].themeList[0][\"other\"]", "f"},
        {"data[0].themeList[0][1]", "o"},
        {"[2][0][1]", "20"},
        {"[2][0]q[1]", ""},
        {"z[0][1]", "20"},
        {"z.q[1]", "20"},
        {"z.q.[1]", "20"},
        {"x\\.y", "1"},
        {"[1]", "1"},
        {"[3]", "null"},
        {"x.y", ""},
        {"z.q[2]", ""},
        {"z.q[-1]", ""},
        {"[4]", ""},
        {"z.q.0", ""},
        {"z.q[0].a", ""},
        {"missing.path", ""},
        {"Data[0].asset", ""},
        {"z", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(document.TextAt(c.path), c.expected);
    }
    EXPECT_EQ(document.CountAt("z.q"), 2);
    EXPECT_EQ(document.CountAt("[2].q"), 2);
    EXPECT_EQ(document.CountAt("missing"), 0);
    EXPECT_EQ(document.CountAt("x\\.y"), 0);
    EXPECT_FALSE(document.TypeAt("missing").has_value());
    EXPECT_TRUE(document.Exists("z.q[1]"));
    EXPECT_FALSE(document.Exists("z.q[2]"));
    EXPECT_EQ(document.KeyAt("[2]"), "z");
    EXPECT_EQ(document.KeyAt("z.q[0]"), "");
    EXPECT_EQ(document.KeyAt(""), "");
}

// Every one of the 5000 members must be reachable both by name and by position, with nothing found
// one past the end.
TEST(JsonDocumentTest, LargeObjectsFindEveryMemberByNameAndPosition) {
    const int count = 5000;
    const JsonDocument document = Parsed(NumberedObject(count));
    ASSERT_EQ(document.CountAt(""), count);
    for (int i = 0; i < count; ++i) {
        const std::string expected = std::to_string(i);
        ASSERT_EQ(document.TextAt("k" + expected), expected);
        ASSERT_EQ(document.TextAt("[" + expected + "]"), expected);
    }
    EXPECT_EQ(document.TextAt("k5000"), "");
}

TEST(JsonDocumentTest, ObjectsWithTheSameKeysStayIndependent) {
    // Entries of a list usually repeat one key layout; a last entry of the
    // same size repeats a key instead.
    std::string repeated = NumberedObject(29);
    repeated.back() = ',';
    repeated += "\"k0\":99}";
    // The last entry has 30 members in its text, but k0 twice, so it counts 29 and k0 reads 99 by
    // name and at position 0. The edits on entries 0, 1 and 2 must not show up in the others even
    // though all share one key layout.
    JsonDocument document = Parsed("[" + NumberedObject(30) + "," + NumberedObject(30) + "," +
                                   NumberedObject(30) + "," + repeated + "]");
    ASSERT_EQ(document.CountAt(""), 4);
    EXPECT_EQ(document.TextAt("[1].k29"), "29");
    EXPECT_EQ(document.CountAt("[3]"), 29);
    EXPECT_EQ(document.TextAt("[3].k0"), "99");
    EXPECT_EQ(document.TextAt("[3][0]"), "99");

    ASSERT_TRUE(document.SetAt("[0].extra", JsonDocument::Integer(1)));
    ASSERT_TRUE(document.SetAt("[1].k5", JsonDocument::String("five")));
    ASSERT_TRUE(document.RemoveAt("[2].k3"));
    EXPECT_EQ(document.TextAt("[0].extra"), "1");
    EXPECT_EQ(document.TextAt("[1].extra"), "");
    EXPECT_EQ(document.TextAt("[1].k5"), "five");
    EXPECT_EQ(document.TextAt("[0].k5"), "5");
    EXPECT_EQ(document.TextAt("[2].k3"), "");
    EXPECT_EQ(document.TextAt("[2].k4"), "4");
    EXPECT_EQ(document.TextAt("[1].k3"), "3");
    EXPECT_EQ(document.TextAt("[0].k29"), "29");
}

TEST(JsonDocumentTest, ParseCanTakeOverTheTextBuffer) {
    JsonDocument document;
    std::string answer = "{\"a\":\"x\\ny\",\"b\":[1,2]}";
    // The moved-in text holds an escaped \n, which still reads as CR LF.
    ASSERT_TRUE(document.Parse(std::move(answer)));
    EXPECT_EQ(document.TextAt("a"), "x\r\ny");
    EXPECT_EQ(document.CountAt("b"), 2);

    // Shared with a copy, the text is copied instead and both see it.
    const JsonDocument copy = document;
    // The explicit length 8 keeps the zero byte and "rest" in the string, yet the parse stops at
    // byte 3 and the copy sees only "[3]". The failed parse afterwards empties the root that both
    // share.
    ASSERT_TRUE(document.Parse(std::string("[3]\0rest", 8)));
    EXPECT_EQ(copy.JsonAt(""), "[3]");

    JsonParseError error;
    EXPECT_FALSE(document.Parse(std::string("{"), false, &error));
    EXPECT_EQ(error.code, JsonParseCode::Unclosed);
    EXPECT_EQ(copy.CountAt(""), 0);
}

TEST(JsonDocumentTest, ASliceOfATakenOverBufferParsesAsTheSliceAlone) {
    const std::string wrapped = "cb({\"a\":\"\\u57fa\",\"b\":[1,{\"c\":true}],\"d\":\"x\\ty\"});";
    // substr(3, size - 5) drops the 3 bytes "cb(" in front and the 2 bytes ");" behind, leaving
    // the bare object.
    const std::string_view inner = std::string_view(wrapped).substr(3, wrapped.size() - 5);
    JsonDocument expected;
    ASSERT_TRUE(expected.Parse(inner));
    // The slice either points into the moved buffer or into an unrelated string, and both must
    // parse as the slice alone, with its escapes decoded the same way.
    for (const bool outside : {false, true}) {
        SCOPED_TRACE(outside ? "slice outside the buffer" : "slice inside the buffer");
        std::string buffer = wrapped;
        const std::string_view slice =
            outside ? inner : std::string_view(buffer).substr(3, buffer.size() - 5);
        JsonDocument document;
        ASSERT_TRUE(document.ParseSlice(std::move(buffer), slice));
        EXPECT_EQ(document.JsonAt(""), expected.JsonAt(""));
        EXPECT_EQ(document.TextAt("d"), "x\ty");
    }
    JsonDocument broken;
    std::string text = "[1,2";
    const std::string_view all(text);
    EXPECT_FALSE(broken.ParseSlice(std::move(text), all));
}

TEST(JsonDocumentTest, MemberViewsReadAsTextAtDoes) {
    JsonDocument document;
    ASSERT_TRUE(document.Parse(R"({"list":[{"code":"001","n":1.50,"o":{"x":1},"z":null}],"s":"t"})"));
    const JsonDocument entry = document.DocumentAt("list").ChildAt(0);
    std::vector<std::string_view> names{"left over"};
    // The vector is refilled, so the "left over" entry must be gone afterwards.
    entry.MemberNameViews(names);
    EXPECT_EQ(names, (std::vector<std::string_view>{"code", "n", "o", "z"}));
    for (const char* name : {"code", "n", "o", "z", "missing"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(entry.MemberTextView(name), entry.TextAt(name));
    }
    // Positions -1 and 4 lie outside the four members, and both views and TextAt must give ""
    // there.
    for (const int position : {-1, 0, 1, 2, 3, 4}) {
        SCOPED_TRACE(position);
        EXPECT_EQ(entry.ChildTextView(position), entry.TextAt("[" + std::to_string(position) + "]"));
    }
    // Not an object: no names, no members; past the end: no document.
    document.DocumentAt("list").MemberNameViews(names);
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(document.DocumentAt("s").MemberTextView("s"), "");
    EXPECT_FALSE(document.DocumentAt("list").ChildAt(1).Exists(""));
    EXPECT_EQ(JsonDocument().ChildTextView(0), "");
}

// Parsing, writing and CopyAt all handle 200000 levels of nesting. CountAt on the path five levels
// down finds the single inner array.
TEST(JsonDocumentTest, DeepNestingNeedsNoCallStack) {
    const std::size_t depth = 200000;
    const std::string text = std::string(depth, '[') + "7" + std::string(depth, ']');
    const JsonDocument document = Parsed(text);
    std::string path;
    for (int i = 0; i < 5; ++i) {
        path += "[0]";
    }
    EXPECT_EQ(document.CountAt(path), 1);
    EXPECT_EQ(document.JsonAt(""), text);
    EXPECT_EQ(document.CopyAt("").JsonAt(""), text);

    JsonDocument open;
    JsonParseError error;
    // Each '{' after the first sits where a member key is expected, so nesting braces fails as
    // BadObject before the text runs out; nested '[' only runs out, giving Unclosed.
    EXPECT_FALSE(open.Parse(std::string(depth, '{'), false, &error));
    EXPECT_EQ(error.code, JsonParseCode::BadObject) << "an object cannot hold an unnamed object";
    EXPECT_FALSE(open.Parse("[" + std::string(depth, '{'), false, &error));
    EXPECT_EQ(error.code, JsonParseCode::BadObject);
    EXPECT_FALSE(open.Parse(std::string(depth, '['), false, &error));
    EXPECT_EQ(error.code, JsonParseCode::Unclosed);
}

TEST(JsonDocumentTest, WritesNodesAsJsonText) {
    const JsonDocument document = Parsed("{a:1,'b':'x\\ny',c:[1,2.50,true,null,{}],\"d\":{\"e\":[]}}");
    // By default output is compact and string bytes are written raw, so the CR LF from "\n" stays
    // as two bytes. escapeStrings writes them as \r\n. Pretty output indents by four spaces, puts
    // a space after each colon and keeps empty containers as {} and [].
    EXPECT_EQ(document.JsonAt(""), "{\"a\":1,\"b\":\"x\r\ny\",\"c\":[1,2.50,true,null,{}],\"d\":{\"e\":[]}}");
    EXPECT_EQ(document.JsonAt("", {.pretty = false, .escapeStrings = true}),
              "{\"a\":1,\"b\":\"x\\r\\ny\",\"c\":[1,2.50,true,null,{}],\"d\":{\"e\":[]}}");
    EXPECT_EQ(document.JsonAt("c", {.pretty = true}),
              "[\n    1,\n    2.50,\n    true,\n    null,\n    {}\n]");
    EXPECT_EQ(document.JsonAt("d", {.pretty = true}), "{\n    \"e\": []\n}");
    EXPECT_EQ(document.JsonAt("b"), "\"x\r\ny\"");
    EXPECT_EQ(document.JsonAt("c[1]"), "2.50");
    EXPECT_EQ(document.JsonAt("missing"), "");
    EXPECT_EQ(JsonDocument().JsonAt(""), "");

    const std::string awkward = "q\"\\\x01\t";
    JsonDocument holder = JsonDocument::Object();
    ASSERT_TRUE(holder.SetAt(awkward, JsonDocument::String(awkward)));
    const std::string escaped = holder.JsonAt("", {.escapeStrings = true});
    EXPECT_EQ(escaped, "{\"q\\\"\\\\\\u0001\\t\":\"q\\\"\\\\\\u0001\\t\"}");
    EXPECT_EQ(Parsed(escaped, true).MemberNamesAt(""), std::vector<std::string>{awkward});

    // "\n" would read back as CR LF, so a line feed of its own is written
    // by number.
    const JsonDocument breaks = JsonDocument::String("lf\ncrlf\r\n");
    EXPECT_EQ(breaks.JsonAt("", {.escapeStrings = true}), "\"lf\\u000acrlf\\r\\n\"");
    EXPECT_EQ(Parsed("[" + breaks.JsonAt("", {.escapeStrings = true}) + "]", true).TextAt("[0]"),
              "lf\ncrlf\r\n");
}

TEST(JsonDocumentTest, EscapedOutputReadsBackAsTheSameDocument) {
    const std::string texts[] = {
        R"({"name":"\u793a\u4f8b","memo":"a\nb","list":[1,-2.50,1e3,true,false,null,"",{"k":[[]]}]})",
        R"([{"x":"tab\there","q":"say \"hi\"","s":"a\/b\\c"}])",
        "{'single':'quoted',bare:1}",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        // Escaped output parsed and written again must not change. Pretty escaped output parsed
        // back must equal the original written compactly.
        const std::string once = Parsed(text).JsonAt("", {.escapeStrings = true});
        EXPECT_EQ(Parsed(once).JsonAt("", {.escapeStrings = true}), once);
        EXPECT_EQ(Parsed(Parsed(text).JsonAt("", {.pretty = true, .escapeStrings = true})).JsonAt(""),
                  Parsed(text).JsonAt(""));
    }
}

TEST(JsonDocumentTest, CopiesAndSubDocumentsShareNodes) {
    JsonDocument original = Parsed("{\"data\":{\"list\":[1,2]}}");
    JsonDocument copy = original;
    JsonDocument list = original.DocumentAt("data.list");
    EXPECT_EQ(list.CountAt(""), 2);
    EXPECT_EQ(list.KeyAt(""), "list");

    // The list view shares its node, so the append shows in the original and in its copy.
    ASSERT_TRUE(list.AppendAt("", JsonDocument::Integer(3)));
    EXPECT_EQ(original.TextAt("data.list[2]"), "3");
    EXPECT_EQ(copy.TextAt("data.list[2]"), "3");

    // Parsing through a copy refills the shared root; the sub-document keeps
    // the node it holds.
    ASSERT_TRUE(copy.Parse("{\"other\":true}"));
    EXPECT_EQ(original.TextAt("other"), "true");
    EXPECT_EQ(original.CountAt("data"), 0);
    EXPECT_EQ(list.JsonAt(""), "[1,2,3]");

    // Parsing into a sub-document fills that node inside its parent.
    JsonDocument holder = Parsed("{\"a\":{\"old\":1},\"b\":2}");
    JsonDocument member = holder.DocumentAt("a");
    // The member view replaces the object under "a" with the array inside the parent, and "b"
    // stays untouched.
    ASSERT_TRUE(member.Parse("[7,8]"));
    EXPECT_EQ(holder.JsonAt(""), "{\"a\":[7,8],\"b\":2}");

    // CopyAt gives a detached tree: it has no key, and a later SetAt on the holder does not reach
    // it.
    const JsonDocument deep = holder.CopyAt("a");
    EXPECT_EQ(holder.DocumentAt("a").KeyAt(""), "a");
    EXPECT_EQ(deep.KeyAt(""), "") << "a copy stands alone";
    ASSERT_TRUE(holder.SetAt("a[0]", JsonDocument::String("changed")));
    EXPECT_EQ(deep.JsonAt(""), "[7,8]");

    // Clear detaches only this document's root, and missing paths give documents without a root.
    original.Clear();
    EXPECT_FALSE(original.HasRoot());
    EXPECT_EQ(copy.TextAt("other"), "true") << "the copy still holds the tree";
    EXPECT_FALSE(holder.DocumentAt("missing").HasRoot());
    EXPECT_FALSE(holder.CopyAt("missing").HasRoot());
}

TEST(JsonDocumentTest, BuildsValuesByPath) {
    JsonDocument document;
    // SetAt creates missing objects for names and arrays for positions along the path.
    EXPECT_TRUE(document.SetAt("fund.code", JsonDocument::String("000001")));
    EXPECT_TRUE(document.SetAt("fund.returns[0]", JsonDocument::Double(1.25)));
    // 0.1 + 0.2 is written as 0.3, not with its full binary expansion. A NaN is written as null,
    // and an infinity has no text.
    EXPECT_TRUE(document.SetAt("fund.returns[1]", JsonDocument::Double(0.1 + 0.2)));
    EXPECT_TRUE(document.SetAt("fund.count", JsonDocument::Integer(-42)));
    EXPECT_TRUE(document.SetAt("fund.open", JsonDocument::Bool(true)));
    EXPECT_TRUE(document.SetAt("fund.none", JsonDocument::Null()));
    EXPECT_TRUE(document.SetAt("fund.list", JsonDocument::Array()));
    EXPECT_TRUE(document.AppendAt("fund.list", JsonDocument::Object()));
    EXPECT_TRUE(document.SetAt("fund.code", JsonDocument::String("000002"))) << "replaced in place";
    EXPECT_EQ(document.JsonAt(""), "{\"fund\":{\"code\":\"000002\",\"returns\":[1.25,0.3],\"count\":-42,"
                                   "\"open\":true,\"none\":null,\"list\":[{}]}}");
    EXPECT_EQ(document.TypeAt("fund.returns[1]"), JsonType::Double);
    EXPECT_EQ(document.TypeAt("fund.count"), JsonType::Integer);
    EXPECT_EQ(JsonDocument::Double(std::numeric_limits<double>::quiet_NaN()).JsonAt(""), "null");
    EXPECT_EQ(JsonDocument::Double(std::numeric_limits<double>::infinity()).TextAt(""), "");

    // Paths that cannot be made change nothing.
    const std::string before = document.JsonAt("");
    EXPECT_FALSE(document.SetAt("fund.code.x", JsonDocument::Null())) << "a member of a string";
    EXPECT_FALSE(document.SetAt("fund.returns[5]", JsonDocument::Null())) << "past the next position";
    EXPECT_FALSE(document.SetAt("fund.new[1]", JsonDocument::Null())) << "a new array starts at 0";
    EXPECT_FALSE(document.SetAt("fund.returns.x", JsonDocument::Null())) << "a name on an array";
    EXPECT_FALSE(document.SetAt("fund.x", JsonDocument())) << "no value";
    EXPECT_FALSE(document.AppendAt("fund", JsonDocument::Null())) << "not an array";
    EXPECT_EQ(document.JsonAt(""), before);

    // Position 2 is the array's next free slot, so it appends, whereas 5 was refused. A null on
    // the path turns into the container the path needs.
    EXPECT_TRUE(document.SetAt("fund.returns[2]", JsonDocument::Integer(3))) << "the next position appends";
    EXPECT_TRUE(document.SetAt("fund.none.made", JsonDocument::Integer(1))) << "a null becomes the container";
    EXPECT_EQ(document.JsonAt("fund.none"), "{\"made\":1}");
    EXPECT_TRUE(document.SetAt("fund.code", document)) << "a document into itself, as it was";
    EXPECT_EQ(document.TextAt("fund.code.fund.code"), "000002");

    // Later elements shift down after a removal, so [0.3,3] remains. A second removal of the same
    // name fails, and the root itself cannot be removed.
    EXPECT_TRUE(document.RemoveAt("fund.returns[0]"));
    EXPECT_TRUE(document.RemoveAt("fund.open"));
    EXPECT_FALSE(document.RemoveAt("fund.open"));
    EXPECT_FALSE(document.RemoveAt(""));
    EXPECT_EQ(document.JsonAt("fund.returns"), "[0.3,3]");
    EXPECT_EQ(document.MemberNamesAt("fund"),
              (std::vector<std::string>{"code", "returns", "count", "none", "list"}));
}

// 100 members are added and the 50 even ones removed. Re-setting m1 replaces its value in place,
// so it stays first at position 0 and the count stays 50. Each odd name from m3 on must still be
// found, and each even one must not.
TEST(JsonDocumentTest, BuiltObjectsKeepFindingMembersAsTheyGrowAndShrink) {
    JsonDocument document = JsonDocument::Object();
    const int count = 100;
    for (int i = 0; i < count; ++i) {
        ASSERT_TRUE(document.SetAt("m" + std::to_string(i), JsonDocument::Integer(i)));
    }
    for (int i = 0; i < count; i += 2) {
        ASSERT_TRUE(document.RemoveAt("m" + std::to_string(i)));
    }
    ASSERT_TRUE(document.SetAt("m1", JsonDocument::String("again")));
    EXPECT_EQ(document.CountAt(""), count / 2);
    EXPECT_EQ(document.TextAt("m1"), "again");
    EXPECT_EQ(document.KeyAt("[0]"), "m1");
    for (int i = 3; i < count; i += 2) {
        ASSERT_EQ(document.TextAt("m" + std::to_string(i)), std::to_string(i));
        ASSERT_EQ(document.TextAt("m" + std::to_string(i - 1)), "");
    }
}

// One entry of the fund-list answer, its 32 members in the service's order;
// the one-year and three-year returns are given as JSON literals because
// young funds have "" or null there.
std::string FundEntry(const std::string& code, const std::string& oneYear, const std::string& threeYears) {
    // Members run from 0 ("code") to 31: position 23 is "F003N_FUND33", 28 is "F011" (the one-year
    // value) and 31 is "F015N_FUND33" (the three-year value).
    return "\"f" + code + "\":{\"code\":\"" + code +
           R"(","typename":"\u6df7\u5408\u578b","net":"1.2345","name":"\u793a\u4f8b","type":"hhx",)"
           R"("totalnet":"1.4345","newnet":"1.2345","newtotalnet":"1.4345","newdate":"2024-03-15",)"
           R"("net1":"1.2300","totalnet1":"1.4300","ranges":"0.0045","rate":"0.37","syrate":"0.37",)"
           R"("shstat":"\u5f00\u653e","sgstat":"\u5f00\u653e","dt":"1","buy":"1","clrq":"2018-02-07",)"
           R"("orgid":"T000001234","orgname":"\u793a\u4f8b","SYENDDATE":"2024-03-15","prerate":"0.37",)"
           R"("F003N_FUND33":"1.25","F005":"3.10","F008":"2.80","F009":"6.40","F010":"9.90","F011":)" +
           oneYear + R"(,"F012":"43.45","F014N_FUND33":"20.10","F015N_FUND33":)" + threeYears + "}";
}

// data.data is an object keyed by "f" + code, read by position.
TEST(JsonDocumentTest, ReadsTheFundListAnswerByPositionAndName) {
    const std::string answer = "g({\"error\":{\"id\":0,\"msg\":\"is access\"},\"data\":{\"data\":{" +
                               FundEntry("000123", "\"15.20\"", "\"28.60\"") + "," +
                               FundEntry("000456", "\"\"", "null") + "}}})";
    const JsonDocument document = Parsed(std::string_view(answer).substr(2, answer.size() - 3));

    ASSERT_EQ(document.CountAt("data.data"), 2);
    EXPECT_EQ(document.TextAt("data.data[0].code"), "000123");
    EXPECT_EQ(document.TextAt("data.data[0].name"), "\\u793a\\u4f8b");
    EXPECT_EQ(document.TextAt("data.data[0][23]"), "1.25");
    EXPECT_EQ(document.TextAt("data.data[0][31]"), "28.60");
    EXPECT_EQ(document.TextAt("data.data[0].F008"), "2.80");
    EXPECT_EQ(document.TextAt("data.data[1].code"), "000456");
    // data.data[1] already is the entry, so asking it for its own key "f000456" finds nothing; the
    // key is only used from data.data.
    EXPECT_EQ(document.TextAt("data.data[1].f000456"), "");
    EXPECT_EQ(document.TextAt("data.data.f000456.code"), "000456");
    EXPECT_EQ(document.TextAt("data.data[1][31]"), "null");
    EXPECT_EQ(document.TypeAt("data.data[1][31]"), JsonType::Null);
    // An empty string reads as "" but keeps the String type. A null reads as the text "null" with
    // the Null type, so the two can be told apart.
    EXPECT_EQ(document.TextAt("data.data[1].F011"), "");
    EXPECT_EQ(document.TypeAt("data.data[1].F011"), JsonType::String);
    EXPECT_EQ(document.TextAt("data.data[2].code"), "");
}

} // namespace
} // namespace fs
