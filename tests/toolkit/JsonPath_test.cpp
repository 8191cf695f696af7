#include "toolkit/JsonPath.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fs {
namespace {

using Step = JsonPath::OwnedStep;
using Kind = JsonPathStep::Kind;

Step Name(std::string name) {
    return {Kind::Name, std::move(name), 0};
}
Step Index(std::int64_t index) {
    return {Kind::Index, "", index};
}

TEST(JsonPathTest, CutsPathsIntoNameAndIndexSteps) {
    const struct {
        const char* path;
        std::vector<Step> steps;
    } cases[] = {
        {"", {}},
        {"...", {}},
        {"data", {Name("data")}},
        {"data.data[12].F008", {Name("data"), Name("data"), Index(12), Name("F008")}},
        {"[0].power.data[2]", {Index(0), Name("power"), Name("data"), Index(2)}},
        {"data[0].themeList[0]['field_name']",
         {Name("data"), Index(0), Name("themeList"), Index(0), Index(0)}},
        {"a[0]b", {Name("a"), Index(0), Name("b")}},
        {"a..b.", {Name("a"), Name("b")}},
        {"a[1][2]", {Name("a"), Index(1), Index(2)}},
        {"a]b", {Name("a]b")}},
        {"名称.子项", {Name("名称"), Name("子项")}},
        // Escapes make the next dot, bracket or backslash part of the name.
        {"a\\.b", {Name("a.b")}},
        {"a\\[0\\]", {Name("a[0]")}},
        {"a\\\\.b", {Name("a\\"), Name("b")}},
        {"a\\x", {Name("a\\x")}},
        {"x.a\\.b.y", {Name("x"), Name("a.b"), Name("y")}},
        {"trailing\\", {Name("trailing\\")}},
        // An index text is read like atoi, whatever it holds.
        {"[ 7]", {Index(7)}},
        {"[+3]", {Index(3)}},
        {"[-1]", {Index(-1)}},
        {"[]", {Index(0)}},
        {"[x]", {Index(0)}},
        {"[2.9]", {Index(2)}},
        {"[12abc]", {Index(12)}},
        {"[\"name\"]", {Index(0)}},
        {"[a.b]", {Index(0)}},
        {"[1\\]]", {Index(1)}},
        // An index without its closing bracket is no step.
        {"a[3", {Name("a")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(JsonPath::Steps(c.path), c.steps);
    }
}

TEST(JsonPathTest, HugeIndexesStayHugeInsteadOfWrapping) {
    EXPECT_GT(JsonPathIndexOf("99999999999999999999999"), std::int64_t{1} << 32);
    EXPECT_LT(JsonPathIndexOf("-99999999999999999999999"), -(std::int64_t{1} << 32));
}

TEST(JsonPathTest, StepNamesSurviveUntilTheNextStep) {
    // A name rebuilt because of an escape lives in the cursor's buffer; the
    // following plain name must not be read from that buffer.
    JsonPath cursor("a\\.b.cd");
    JsonPathStep step;
    ASSERT_TRUE(cursor.Next(step));
    EXPECT_EQ(step.name, "a.b");
    ASSERT_TRUE(cursor.Next(step));
    EXPECT_EQ(step.name, "cd");
    EXPECT_FALSE(cursor.Next(step));
}

} // namespace
} // namespace fs
