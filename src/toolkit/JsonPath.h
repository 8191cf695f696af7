#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fs {

// One step of a path: a member name, or an index in brackets. An index on an
// array takes that element; on an object it takes the member at that
// position in insertion order.
struct JsonPathStep {
    enum class Kind { Name, Index };
    Kind kind = Kind::Name;
    std::string_view name; // Name steps; valid until the next step is read
    std::int64_t index = 0;
};

// Cuts a path such as "data.data[3].F008" or "[0].power.data[2]" into steps,
// one at a time, without allocating for plain paths (features build one
// path per value they read, thousands of times per answer).
//
// A dot ends a name and empty names are skipped; brackets hold an index
// text read like atoi, quotes included, so "['x']" is index 0; a backslash
// makes the following dot, bracket or backslash literal. An index whose
// closing bracket is missing is no step.
class JsonPath {
public:
    explicit JsonPath(std::string_view path) : path_(path) {}

    // Reads the next step into `step`; false when there are no more.
    bool Next(JsonPathStep& step);

    // All steps at once, names copied (for callers that keep them).
    struct OwnedStep {
        JsonPathStep::Kind kind;
        std::string name;
        std::int64_t index;
        bool operator==(const OwnedStep&) const = default;
    };
    static std::vector<OwnedStep> Steps(std::string_view path);

private:
    std::string_view path_;
    std::size_t pos_ = 0;
    std::string buffer_; // a step whose text had escapes in it
};

// The index of a bracket text: leading blanks, an optional sign and digits;
// no digits give 0. Saturates far beyond any container size.
std::int64_t JsonPathIndexOf(std::string_view text);

} // namespace fs
