/*
 * Tests ScriptJson, which parses text written as a script literal and holds the resulting value:
 * keys may be unquoted, strings may use single quotes, comments may appear, and numbers may be hex
 * or legacy octal. TextAt reads the value at a path as the script engine's string form, or as JSON
 * when its second argument is true. CountAt gives array lengths, and ItemAt returns a separate
 * ScriptJson for one element. Parse replaces the held value. A failed Parse leaves null instead of
 * the previous value. An item taken out stays readable after its parent parses again or is
 * destroyed.
 */
#include "toolkit/ScriptJson.h"

#include <gtest/gtest.h>

#include <string>

namespace fs {
namespace {

// An empty string in text or json means that form has nothing to show. That is the case for
// undefined and for paths that reach nothing. null still shows as "null" in JSON.
struct ReadCase {
    const char* name;
    const char* source;
    const char* path;
    const char* text; // TextAt(path)
    const char* json; // TextAt(path, true)
};

// Texts follow the engine's number-to-string rules. 1e21 and anything below 1e-6 switch to
// exponent form, -0 prints "0", and Infinity and NaN print as words but as null in JSON. Arrays
// join with commas and flatten nested arrays, null and undefined elements print empty, and objects
// print "[object Object]".
TEST(ScriptJsonTest, ReadsGiveTheScriptEnginesTexts) {
    // Numeric member names are stored in number form, so 1.50 becomes "1.5" and 0x10 becomes "16".
    // A later duplicate member replaces the earlier value but keeps the earlier place. The name da
    // stands for the root. The cases show that a path starting with those letters is first read as
    // written and, when that gives undefined or null, read again as a member path of the root. So
    // on {x:1, da:{x:9}} the path "da.x" reads the root's x, which is 1.
    const ReadCase cases[] = {
        // Literal forms services send.
        {"quoted keys", R"({"a":1,"b":"x"})", "b", "x", R"("x")"},
        {"unquoted keys, single quotes, trailing commas", "{name:'基金', list:[1,2,],}", "list", "1,2",
         "[1,2]"},
        {"comments are blanks", "/* head */ {a: // note\n 5}", "a", "5", "5"},
        {"chinese member name", "{名称:'易方达'}", "名称", "易方达", R"("易方达")"},
        {"string escapes", R"({s:"a\u4e2d\n\x41\'\"\\"})", "s", "a中\nA'\"\\", R"("a中\nA'\"\\")"},
        {"surrogate pair escape", R"({s:"\ud83d\ude00"})", "s", "😀", R"("😀")"},
        {"lone surrogate cannot be held", R"({s:"\ud83dx"})", "s", "\xEF\xBF\xBDx", "\"\xEF\xBF\xBDx\""},
        {"broken bytes are each U+FFFD and never join", "{s:'\xE2\\\x90\x80'}", "s",
         "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"control characters in JSON", "{s:'\\t\\u0001'}", "s", "\t\x01", R"("\t\u0001")"},
        // Numbers in JavaScript's own form.
        {"integer", "{n:100}", "n", "100", "100"},
        {"fraction", "{n:123.456}", "n", "123.456", "123.456"},
        {"shortest round trip", "{n:0.30000000000000004}", "n", "0.30000000000000004", "0.30000000000000004"},
        {"trailing zeros dropped", "{n:1.50}", "n", "1.5", "1.5"},
        {"large integer keeps digits", "{n:123456789012345680000}", "n", "123456789012345680000",
         "123456789012345680000"},
        {"1e21 switches to exponent", "{n:1e21}", "n", "1e+21", "1e+21"},
        {"small fraction", "{n:0.000001}", "n", "0.000001", "0.000001"},
        {"below 1e-6 is exponent", "{n:1.5e-7}", "n", "1.5e-7", "1.5e-7"},
        {"negative zero", "{n:-0}", "n", "0", "0"},
        {"hex", "{n:0x1F}", "n", "31", "31"},
        {"legacy octal", "{n:017}", "n", "15", "15"},
        {"leading zero with 8 is decimal", "{n:019}", "n", "19", "19"},
        {"leading point", "{n:.5}", "n", "0.5", "0.5"},
        {"unary minus and plus", "{n:-+2.5}", "n", "-2.5", "-2.5"},
        {"minus of a numeric text", "{n:-'7'}", "n", "-7", "-7"},
        {"overflow is infinity", "{n:1e400}", "n", "Infinity", "null"},
        {"NaN", "{n:NaN}", "n", "NaN", "null"},
        // Other values.
        {"object", "{o:{a:1}}", "o", "[object Object]", R"({"a":1})"},
        {"nested arrays join flat", "{a:[[1,2],[3,[4]]]}", "a", "1,2,3,4", "[[1,2],[3,[4]]]"},
        {"null and undefined elements are empty", "{a:[null,undefined,1,,]}", "a", ",,1,",
         "[null,null,1,null]"},
        {"object inside array", "{a:[{x:1},2]}", "a", "[object Object],2", R"([{"x":1},2])"},
        {"boolean", "{b:true}", "b", "true", "true"},
        {"null has no text but JSON", "{z:null}", "z", "", "null"},
        {"undefined has neither", "{u:undefined}", "u", "", ""},
        {"undefined members leave JSON", "{a:undefined,b:1}", "", "[object Object]", R"({"b":1})"},
        {"later duplicate wins in place", "{a:1,b:2,a:3}", "", "[object Object]", R"({"a":3,"b":2})"},
        {"number member names", "{1.50:'x', 0x10:'y'}", "", "[object Object]", R"({"1.5":"x","16":"y"})"},
        // Paths.
        {"missing member", "{a:1}", "b", "", ""},
        {"member of missing member", "{a:1}", "b.c", "", ""},
        {"index path on root array", "[[1,2],[3,4]]", "[1]", "3,4", "[3,4]"},
        {"index then member", "{data:[{code:'001'}]}", "data[0].code", "001", R"("001")"},
        {"bracket with quoted key", R"({"a b":{c:2}})", "['a b'].c", "2", "2"},
        {"bracket with number text", "{a:['x','y']}", "a['1']", "y", R"("y")"},
        {"blanks between parts", "{a:[7]}", "a [ 0 ]", "7", "7"},
        {"array length", "{a:[1,2,3]}", "a.length", "3", "3"},
        {"text length counts UTF-16 units", "{s:'a😀'}", "s.length", "3", "3"},
        {"one character of a text", "{s:'基金'}", "s[1]", "金", R"("金")"},
        {"index past the end", "{a:[1]}", "a[5]", "", ""},
        {"index with leading zero is no index", "{a:[1,2]}", "a['01']", "", ""},
        {"member name that is a number", "{a:1}", "0", "", ""},
        {"operators are not paths", "{a:1,b:2}", "a+b", "", ""},
        {"root", "[1,2]", "", "1,2", "[1,2]"},
        {"the name itself", "[1,2]", "da", "1,2", "[1,2]"},
        {"name with index", "[1,2]", "da[1]", "2", "2"},
        // A path starting with the letters of the name is qualified unless it
        // reads a value as written.
        {"path beginning with da is qualified", "{data:{dax:5}}", "data.dax", "5", "5"},
        {"da path reading nothing is qualified", "{da:{x:9}}", "da.x", "9", "9"},
        {"da path reading a value stays", "{x:1, da:{x:9}}", "da.x", "1", "1"},
        {"da path reading null is qualified", "{x:null, da:{x:9}}", "da.x", "9", "9"},
        // The stand-in for a backslash turns back into one on every read.
        {"U+2400 reads as backslash", "{s:'a\xE2\x90\x80n'}", "s", "a\\n", R"("a\n")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptJson json;
        // Every source in this table must parse. One that doesn't stops the test here.
        ASSERT_TRUE(json.Parse(c.source));
        EXPECT_EQ(json.TextAt(c.path), c.text);
        EXPECT_EQ(json.TextAt(c.path, true), c.json);
    }
}

// plain reads the text directly as a literal statement. Without plain, the text is taken as the
// argument of an eval call, so a string result is run again as script. wholeText is ToText of the
// held value afterwards: "null" after an error and "" when the value is undefined.
struct ParseCase {
    const char* name;
    const char* text;
    bool plain;
    bool result;
    const char* wholeText; // ToText afterwards
};

// Parse returns false for a null or undefined result even when the text has no error. The two
// cases differ only in ToText. "1, 2" gives 1 because the comma ends the eval argument, while "(1,
// 2)" gives 2. In eval mode a trailing line comment also hides the closing parenthesis, so it
// fails.
TEST(ScriptJsonTest, ParseReadsTheTextAsTheEvalArgument) {
    const ParseCase cases[] = {
        {"array", "[1,2]", false, true, "[1,2]"},
        {"blanks around", " \r\n [1] \n", false, true, "[1]"},
        {"a number is a value", "42", false, true, "42"},
        {"false is a value", "false", false, true, "false"},
        {"empty text is undefined", "", false, false, ""},
        {"null", "null", false, false, "null"},
        {"undefined", "undefined", false, false, ""},
        {"a string is run again as script", R"("[1,'a']")", false, true, R"([1,"a"])"},
        {"a numeric string becomes a number", "'12.50'", false, true, "12.5"},
        {"a string of a string", R"("'abc'")", false, true, R"("abc")"},
        {"a string naming a variable fails", R"("abc")", false, false, "null"},
        {"an object in a string is a block", R"("{\"a\":1}")", false, false, "null"},
        {"an empty block gives undefined", R"("{}")", false, false, ""},
        {"a labelled value in a block", R"("{a:[1]}")", false, true, "[1]"},
        {"the last statement's value counts", R"("1;{2;};")", false, true, "2"},
        {"eval takes its first argument", "1, 2", false, true, "1"},
        {"parentheses hold a comma expression", "(1, 2)", false, true, "2"},
        {"semicolon inside eval is an error", "[1,2];", false, false, "null"},
        {"plain text may end with a semicolon", "[1,2];", true, true, "[1,2]"},
        {"plain text string is not run again", R"("[1]")", true, true, R"("[1]")"},
        {"plain empty text is an error", "", true, false, "null"},
        {"a closing comment swallows the paren", "{a:1} // note", false, false, "null"},
        {"plain allows the closing comment", "{a:1} // note", true, true, R"({"a":1})"},
        {"unterminated block comment", "[1] /* note", false, false, "null"},
        {"function call is refused", "alert(1)", false, false, "null"},
        {"assignment is refused", "x = 1", false, false, "null"},
        {"operators are refused", "1 + 2", false, false, "null"},
        {"missing comma", "[1 2]", false, false, "null"},
        {"unterminated string", "'abc", false, false, "null"},
        {"line end inside a string", "'a\nb'", false, false, "null"},
        {"line continuation inside a string", "'a\\\nb'", true, true, R"("ab")"},
        {"bad unicode escape", R"("\u12")", false, false, "null"},
        {"number running into a name", "3in", false, false, "null"},
        {"increment is refused", "++1", false, false, "null"},
        {"shorthand member needs a variable", "{a}", false, false, "null"},
        {"empty member before comma", "{,}", false, false, "null"},
        {"exponent without digits", "1e", false, false, "null"},
        {"lone point", "[.]", false, false, "null"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptJson json;
        // Checking both the result and ToText pins which failure happened: an error leaves "null",
        // while an undefined value leaves "".
        EXPECT_EQ(json.Parse(c.text, c.plain), c.result);
        EXPECT_EQ(json.ToText(), c.wholeText);
    }
}

// Before any Parse the held value is an empty object. It is not an array, so CountAt is 0.
TEST(ScriptJsonTest, FreshInstanceHoldsAnEmptyObject) {
    const ScriptJson json;
    EXPECT_EQ(json.ToText(), "{}");
    EXPECT_EQ(json.CountAt(), 0);
}

// The failure replaces the array with null, so it cannot be counted and none of its paths can be
// read.
TEST(ScriptJsonTest, FailedParseDropsThePreviousValue) {
    ScriptJson json;
    ASSERT_TRUE(json.Parse("[1,2,3]"));
    EXPECT_FALSE(json.Parse("not data"));
    EXPECT_EQ(json.CountAt(), 0);
    EXPECT_EQ(json.ToText(), "null");
    EXPECT_EQ(json.TextAt("[0]"), "");
}

// A parse 100000 levels deep is refused, while 100 levels parse. The depth limit therefore lies
// between the two.
TEST(ScriptJsonTest, DeepNestingIsRefusedNotFollowed) {
    ScriptJson json;
    EXPECT_FALSE(json.Parse(std::string(100000, '[')));
    EXPECT_TRUE(json.Parse(std::string(100, '[') + std::string(100, ']')));
}

// Only arrays have a count. Objects, strings, missing paths and the root object all give 0. "[,,]"
// counts 2 because a trailing comma adds no element.
TEST(ScriptJsonTest, CountAtCountsArraysOnly) {
    ScriptJson json;
    ASSERT_TRUE(json.Parse("{list:[1,2,3], obj:{a:1,b:2}, s:'abc', holes:[,,], groups:[[1],[2,3]]}"));
    const struct {
        const char* path;
        int count;
    } cases[] = {
        {"list", 3},           {"obj", 0}, {"s", 0}, {"holes", 2}, {"groups[1]", 2}, {"missing", 0},
        {"missing.deeper", 0}, {"", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(json.CountAt(c.path), c.count);
    }
}

// Walks a nested array the way callers do. CountAt() with no path counts the groups, "[g]" names
// group g, and ItemAt(e, group) yields entry e of that group as its own ScriptJson.
TEST(ScriptJsonTest, ItemAtWalksGroupsOfEntries) {
    ScriptJson ratings;
    ASSERT_TRUE(ratings.Parse(R"([
        [{"STOCKSNAME":"贵州茅台","ZQGS":"甲证券","RATING":"买入"},
         {"STOCKSNAME":"贵州茅台","ZQGS":"乙证券","RATING":"增持"}],
        [{"STOCKSNAME":"贵州茅台","ZQGS":"丙证券","RATING":"中性"}]
    ])"));
    std::string seen;
    for (int g = 0; g < ratings.CountAt(); ++g) {
        const std::string group = "[" + std::to_string(g) + "]";
        for (int e = 0; e < ratings.CountAt(group); ++e) {
            const ScriptJson entry = ratings.ItemAt(e, group);
            seen += entry.TextAt("ZQGS") + ":" + entry.TextAt("RATING") + ";";
        }
    }
    EXPECT_EQ(seen, "甲证券:买入;乙证券:增持;丙证券:中性;");
}

TEST(ScriptJsonTest, ItemAtOfTrendEntriesGivesTheirValues) {
    ScriptJson trend;
    // "1.2340" reads as 1.234 once it is run as a number, 1.25 is already numeric, and "n/a" names
    // nothing, so it becomes null.
    ASSERT_TRUE(trend.Parse(R"([["2020-01-02","1.2340"],["2020-01-03",1.25],["2020-01-06","n/a"]])"));
    ASSERT_EQ(trend.CountAt(), 3);
    // A text element is run again as script, so a numeric text reads as a
    // number and any other text reads as null.
    EXPECT_EQ(trend.ItemAt(0).ItemAt(1).ToText(), "1.234");
    EXPECT_EQ(trend.ItemAt(1).ItemAt(1).ToText(), "1.25");
    EXPECT_EQ(trend.ItemAt(2).ItemAt(1).ToText(), "null");
}

TEST(ScriptJsonTest, ItemAtBehavesAsAJsonRoundTrip) {
    ScriptJson json;
    ASSERT_TRUE(
        json.Parse("{a:[[NaN,-0],{u:undefined,k:1},[1,,2],null,'abc',[ 'x\xE2\x90\x80' ]], o:{x:1}}"));
    const struct {
        const char* name;
        int index;
        const char* path;
        const char* itemText;
        int itemCount;
    } cases[] = {
        {"NaN and -0 become null and 0", 0, "a", "[null,0]", 2},
        {"undefined members disappear", 1, "a", R"({"k":1})", 0},
        {"holes become null", 2, "a", "[1,null,2]", 3},
        {"null element", 3, "a", "null", 0},
        {"text naming nothing gives null", 4, "a", "null", 0},
        {"stand-in turns into a backslash that breaks the text", 5, "a", "null", 0},
        {"past the end is undefined", 6, "a", "", 0},
        {"negative index is undefined", -1, "a", "", 0},
        {"index into an object", 0, "o", "", 0},
        {"path beginning with the name", 1, "da.a", R"({"k":1})", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ScriptJson item = json.ItemAt(c.index, c.path);
        EXPECT_EQ(item.ToText(), c.itemText);
        EXPECT_EQ(item.CountAt(), c.itemCount);
    }
    // The root still holds the values the item lost.
    EXPECT_EQ(json.TextAt("a[0][0]"), "NaN");
}

// The item keeps its own value. Neither the parent's second Parse nor its end of scope changes
// what the item reads.
TEST(ScriptJsonTest, ItemOutlivesItsParent) {
    ScriptJson item;
    {
        ScriptJson parent;
        ASSERT_TRUE(parent.Parse("[{name:'x', list:[1,2]}]"));
        item = parent.ItemAt(0);
        ASSERT_TRUE(parent.Parse("[]"));
    }
    EXPECT_EQ(item.TextAt("name"), "x");
    EXPECT_EQ(item.CountAt("list"), 2);
    EXPECT_EQ(item.ItemAt(1, "list").ToText(), "2");
}

// 200 members plus a second k7 at the end. The later k7 wins, and k200 was never written, so it
// reads as "".
TEST(ScriptJsonTest, LargeObjectsFindEveryMember) {
    std::string source = "{";
    for (int i = 0; i < 200; ++i) {
        source += "k" + std::to_string(i) + ":" + std::to_string(i) + ",";
    }
    source += "k7:'again'}";
    ScriptJson json;
    ASSERT_TRUE(json.Parse(source));
    EXPECT_EQ(json.TextAt("k0"), "0");
    EXPECT_EQ(json.TextAt("k199"), "199");
    EXPECT_EQ(json.TextAt("k7"), "again");
    EXPECT_EQ(json.TextAt("k200"), "");
}

} // namespace
} // namespace fs
