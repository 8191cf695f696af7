/*
 * Cuts path text into steps for JsonTree look-ups. Next moves pos_ forward: it skips dots, turns
 * each bracketed run into an index through JsonPathIndexOf, and turns any other run into a name.
 * ReadRun returns a view into the path when a run has no backslash. Otherwise it copies the run
 * into the cursor's buffer_, so a name step stays valid only until the next call. Steps runs one
 * cursor to the end and copies each name.
 */
#include "toolkit/JsonPath.h"

namespace fs {

namespace {

bool IsEscapable(char c) {
    return c == '.' || c == '[' || c == ']' || c == '\\';
}

bool IsAsciiSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Far beyond any container size, so a huge index still fails the look-up
// instead of wrapping into range.
constexpr std::int64_t kIndexLimit = std::int64_t{1} << 40;

} // namespace

// Trailing text after the digits is ignored, so " -3x" gives -3. Digits past the limit are still
// read but no longer added, so the value stops between kIndexLimit and ten times it and never
// overflows int64.
std::int64_t JsonPathIndexOf(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsAsciiSpace(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (value < kIndexLimit) {
            value = value * 10 + (text[i] - '0');
        }
    }
    return negative ? -value : value;
}

namespace {

// The text from `pos` up to the first unescaped stop character (or the end),
// with escapes resolved. Points into `path` unless an escape forced a copy
// into `buffer`.
template <typename IsStop>
std::string_view ReadRun(std::string_view path, std::size_t& pos, IsStop isStop, std::string& buffer) {
    const std::size_t start = pos;
    // Fast path: a run without a backslash needs no copy.
    while (pos < path.size() && !isStop(path[pos]) && path[pos] != '\\') {
        ++pos;
    }
    if (pos >= path.size() || isStop(path[pos])) {
        return path.substr(start, pos - start);
    }
    // From the first backslash on, the run is rebuilt in buffer_. A backslash before any other
    // character, or at the very end, is kept as a literal backslash.
    buffer.assign(path.substr(start, pos - start));
    while (pos < path.size() && !isStop(path[pos])) {
        if (path[pos] == '\\' && pos + 1 < path.size() && IsEscapable(path[pos + 1])) {
            ++pos;
        }
        buffer.push_back(path[pos]);
        ++pos;
    }
    return buffer;
}

constexpr auto kEndsName = [](char c) { return c == '.' || c == '['; };
constexpr auto kEndsIndex = [](char c) { return c == ']'; };

} // namespace

bool JsonPath::Next(JsonPathStep& step) {
    while (pos_ < path_.size()) {
        const char c = path_[pos_];
        if (c == '.') {
            ++pos_;
            continue;
        }
        if (c == '[') {
            ++pos_;
            const std::string_view text = ReadRun(path_, pos_, kEndsIndex, buffer_);
            // No closing bracket: the rest of the path has been consumed, so this call and every
            // later one return false.
            if (pos_ >= path_.size()) {
                return false;
            }
            ++pos_;
            step.kind = JsonPathStep::Kind::Index;
            step.name = {};
            step.index = JsonPathIndexOf(text);
            return true;
        }
        // Reached only on a character other than '.' or '['. The run therefore has at least one
        // character, for example "\\." gives the name ".".
        step.kind = JsonPathStep::Kind::Name;
        step.name = ReadRun(path_, pos_, kEndsName, buffer_);
        step.index = 0;
        return true;
    }
    return false;
}

// Names are copied because each view from Next may point into the cursor's buffer_, which the next
// escaped step overwrites.
std::vector<JsonPath::OwnedStep> JsonPath::Steps(std::string_view path) {
    std::vector<OwnedStep> steps;
    JsonPath cursor(path);
    JsonPathStep step;
    while (cursor.Next(step)) {
        steps.push_back({step.kind, std::string(step.name), step.index});
    }
    return steps;
}

} // namespace fs
