/*
 * Parses JSON text that is already stored in the tree's text buffer into a given root node,
 * working in place. Escapes are decoded inside the buffer, and nodes refer to offsets in it rather
 * than to copies. Run drives one loop over byte positions, and each "{" or "[" pushes a Frame onto
 * an explicit stack instead of recursing. For the innermost frame, ObjectMember or ArrayElement
 * reads one member or element per call, using ScanValue to find its extent and MakeValue to build
 * the node. New children wait in pending_ with their key hashes and are handed to their container
 * in one AdoptChildren call when it closes. The first failure records a code and position in
 * outcome_ and ends the loop.
 */
#include "toolkit/JsonParser.h"

#include "toolkit/JsonDocument.h"
#include "toolkit/JsonValueText.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace fs {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool IsQuote(char c) {
    // Double and single quotes both open strings and quoted keys, and a string must close with the
    // same quote it opened with.
    return c == '"' || c == '\'';
}

bool IsStructural(char c) {
    // These characters end an unquoted key: a comma or closer ends the member, and an opener is
    // left for the main loop.
    return c == '{' || c == '}' || c == '[' || c == ']' || c == ',';
}

// kExpectKey means an object wants a key next. kExpectValue means an array wants an element, or an
// object wants a member's value after its colon. kJustClosed means a nested container has just
// closed, so an optional comma may follow.
enum : std::uint8_t { kExpectKey = 1, kExpectValue = 2, kJustClosed = 3 };

// How a scanned value ended.
enum class ValueEnd { Comma, Close, Nested, EndOfText };

// present stays false for an empty slot, such as between two commas or before a closer; start and
// end are then meaningless.
struct ScannedValue {
    std::size_t start = 0;
    std::size_t end = 0; // one past the last character that belongs to it
    bool present = false;
    bool escaped = false; // holds an escape that decoding would change
    ValueEnd how = ValueEnd::EndOfText;
    std::size_t stop = 0; // where the comma, closer or nested opener stands
};

class Parser {
public:
    Parser(JsonTree& tree, JsonNodeId root, std::uint32_t begin, std::uint32_t length, bool decodeUnicode)
        : tree_(tree), root_(root), base_(begin), text_(tree.text.data() + begin), length_(length),
          decodeUnicode_(decodeUnicode) {
        frames_.reserve(1024);
        pending_.reserve(1024);
        pendingHashes_.reserve(1024);
        tree_.ForgetShape();
    }

    JsonParseOutcome Run();

private:
    struct Frame {
        // The frame's children occupy pending_ from firstPending to the end. object chooses
        // between ObjectMember and ArrayElement for the frame's content.
        JsonNodeId node;
        std::uint32_t firstPending; // the frame's children are pending_[firstPending..]
        std::uint8_t state;
        bool object;
    };

    // Returns false so that callers can write return Fail(...) and end the loop in one step.
    bool Fail(JsonParseCode code, std::size_t position) {
        outcome_.code = static_cast<int>(code);
        outcome_.position = position;
        return false;
    }

    // From the opening quote at i to its closing quote (length_ when
    // missing); notes in `escaped` whether an escape inside needs decoding.
    std::size_t SkipQuoted(std::size_t i, bool& escaped) const;
    std::size_t SkipBackslash(std::size_t i, bool& escaped) const {
        const bool unicode = i + 1 < length_ && text_[i + 1] == 'u';
        const std::size_t next = std::min<std::size_t>(length_, i + (unicode ? 6 : 2));
        // "\uXXXX" is kept as written unless asked for, so a name made only
        // of such escapes (as the fund services send them) needs no decoding
        // pass, unless another backslash hides in the six skipped bytes.
        escaped = escaped || !unicode || decodeUnicode_ ||
                  std::find(text_ + i + 2, text_ + next, '\\') != text_ + next;
        return next;
    }

    bool Open(bool object, std::size_t pos);
    void Close();
    bool ScanValue(std::size_t pos, char closer, ScannedValue& value);
    JsonNodeId MakeValue(std::size_t start, std::size_t end, bool escaped);
    void AddPending(JsonNodeId node, std::uint32_t keyHash) {
        pending_.push_back(node);
        pendingHashes_.push_back(keyHash);
    }
    bool ArrayElement(std::size_t& pos);
    bool ObjectMember(std::size_t& pos);
    bool TopLevelScalar(std::size_t pos);
    JsonTextRef Ref(std::size_t start, std::size_t length) const {
        return {static_cast<std::uint32_t>(base_ + start), static_cast<std::uint32_t>(length)};
    }

    JsonTree& tree_;
    const JsonNodeId root_;
    const std::uint32_t base_;
    char* const text_;
    const std::size_t length_;
    const bool decodeUnicode_;

    std::vector<Frame> frames_;
    // Children of the open containers, innermost last, and the hashes of
    // their keys (0 for array elements).
    std::vector<std::uint32_t> pending_;
    std::vector<std::uint32_t> pendingHashes_;
    // The key of a member whose value is a nested container: found by the
    // member scan, used when the main loop reaches the "{" or "[".
    bool hasPendingKey_ = false;
    JsonTextRef pendingKey_;
    std::uint32_t pendingKeyHash_ = 0;
    JsonParseOutcome outcome_;
};

JsonParseOutcome Parser::Run() {
    // Each handler advances pos itself and returns false only after Fail, so the loop never stalls
    // on the same position.
    std::size_t pos = 0;
    // Position length_ stands for the terminating zero, which is blank.
    while (pos < length_) {
        const char c = text_[pos];
        if (IsBlank(c)) {
            ++pos;
            continue;
        }
        if (c == '{' || c == '[') {
            if (!Open(c == '{', pos)) {
                return outcome_;
            }
            ++pos;
            continue;
        }
        if (frames_.empty()) {
            // With no container open, the rest of the text from pos is read as a single scalar.
            // The text "42" becomes an Integer root.
            TopLevelScalar(pos);
            return outcome_;
        }
        Frame& top = frames_.back();
        const bool ok = top.object ? ObjectMember(pos) : ArrayElement(pos);
        if (!ok) {
            return outcome_;
        }
    }
    if (!frames_.empty()) {
        // For example, "{a:1" ends inside the open object and fails with Unclosed at position 4.
        Fail(JsonParseCode::Unclosed, length_);
    }
    return outcome_;
}

bool Parser::Open(bool object, std::size_t pos) {
    const JsonType type = object ? JsonType::Object : JsonType::Array;
    const std::uint8_t state = object ? kExpectKey : kExpectValue;
    // For example, "{a:1}{b:2}" requeues a when the second "{" opens the root again, so the root
    // ends up holding a and b.
    if (frames_.empty()) {
        // The root again after a closed top-level container: an object root
        // stays and takes further members, anything else is replaced.
        if (tree_.nodes[root_].type != type) {
            tree_.MakeContainer(root_, type);
        }
        const auto firstPending = static_cast<std::uint32_t>(pending_.size());
        for (std::uint32_t i = 0; i < tree_.CountOf(root_); ++i) {
            const JsonNodeId child = tree_.ChildAt(root_, i);
            AddPending(child, object ? JsonKeyHash(tree_.KeyOf(child)) : 0);
        }
        frames_.push_back({root_, firstPending, state, object});
        return true;
    }
    Frame& top = frames_.back();
    // A nested opener is only accepted where a value may start. "{[1]}" fails with BadObject at 1
    // because the object still expects a key there.
    if (top.state != kExpectValue) {
        return Fail(JsonParseCode::BadObject, pos);
    }
    if (top.object && !hasPendingKey_) {
        return Fail(JsonParseCode::BadObject, pos);
    }
    const JsonNodeId node = tree_.NewNode(type);
    if (top.object) {
        tree_.nodes[node].key = pendingKey_;
        hasPendingKey_ = false;
    }
    // The nested node joins its parent's pending children before its own frame starts. The new
    // firstPending lies past it, so the node is not counted among its own children.
    AddPending(node, top.object ? pendingKeyHash_ : 0);
    frames_.push_back({node, static_cast<std::uint32_t>(pending_.size()), state, object});
    return true;
}

void Parser::Close() {
    // The frame is copied before pop_back, because the popped reference would no longer be valid.
    const Frame frame = frames_.back();
    frames_.pop_back();
    tree_.AdoptChildren(frame.node, pending_.data() + frame.firstPending,
                        pendingHashes_.data() + frame.firstPending,
                        static_cast<std::uint32_t>(pending_.size() - frame.firstPending));
    // Truncating both vectors keeps pending_ and pendingHashes_ the same length, which
    // AdoptChildren relies on for matching hashes.
    pending_.resize(frame.firstPending);
    pendingHashes_.resize(frame.firstPending);
    if (!frames_.empty()) {
        frames_.back().state = kJustClosed;
    }
}

std::size_t Parser::SkipQuoted(std::size_t i, bool& escaped) const {
    const char quote = text_[i];
    // Eight bytes at a time: a byte equal to the quote or a backslash shows
    // up as the high bit of its lane after the classic zero-byte test.
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHighs = 0x8080808080808080ull;
    // The quote byte is repeated into all eight lanes, so the XOR below turns every matching byte
    // into zero.
    const std::uint64_t quotes = kOnes * static_cast<unsigned char>(quote);
    const std::uint64_t backslashes = kOnes * static_cast<unsigned char>('\\');
    ++i;
    while (i < length_) {
        while (i + 8 <= length_) {
            std::uint64_t word;
            std::memcpy(&word, text_ + i, sizeof word);
            const std::uint64_t a = word ^ quotes;
            const std::uint64_t b = word ^ backslashes;
            // The lowest marked lane is always a real match, because borrows only spread upward.
            // For example, with a quote at byte 2, bit 23 is set, countr_zero gives 23, and i
            // advances by 23 / 8 = 2.
            const std::uint64_t found = (((a - kOnes) & ~a) | ((b - kOnes) & ~b)) & kHighs;
            if (found != 0) {
                i += static_cast<std::size_t>(std::countr_zero(found)) / 8;
                break;
            }
            i += 8;
        }
        if (i >= length_) {
            break;
        }
        const char c = text_[i];
        if (c == quote) {
            return i;
        }
        // A backslash goes through SkipBackslash, so the escaped quote in \" is skipped and never
        // taken as the closing quote.
        i = c == '\\' ? SkipBackslash(i, escaped) : i + 1;
    }
    return length_;
}

// After the leading blanks, pieces separated by blanks extend one value; end follows the last
// non-blank byte. "[ 12 , 3]" yields 12 at 2..4. Only this container's closer ends a value; the
// other closer becomes part of the value text.
bool Parser::ScanValue(std::size_t pos, char closer, ScannedValue& value) {
    std::size_t i = pos;
    while (i < length_ && IsBlank(text_[i])) {
        ++i;
    }
    value = ScannedValue{};
    // Only the first non-blank piece sets start, so later pieces only move end.
    const auto begin = [&](std::size_t at) {
        if (!value.present) {
            value.present = true;
            value.start = at;
        }
    };
    while (i < length_) {
        const char c = text_[i];
        if (IsQuote(c)) {
            begin(i);
            i = SkipQuoted(i, value.escaped);
            if (i >= length_) {
                return Fail(JsonParseCode::BadValue, value.start);
            }
            value.end = ++i;
        } else if (c == '\\') {
            begin(i);
            value.end = i = SkipBackslash(i, value.escaped);
        } else if (c == '{' || c == '[') {
            // An opener after value text is refused. "[a[1]]" fails with BadValue at 1.
            if (value.present) {
                return Fail(JsonParseCode::BadValue, value.start);
            }
            value.how = ValueEnd::Nested;
            value.stop = i;
            return true;
        } else if (c == closer || c == ',') {
            value.how = c == ',' ? ValueEnd::Comma : ValueEnd::Close;
            value.stop = i;
            return true;
        } else if (IsBlank(c)) {
            ++i;
        } else {
            begin(i);
            value.end = ++i;
        }
    }
    // A value that runs to the end of the text is never made; both callers report such text as
    // Unclosed through Run.
    value.how = ValueEnd::EndOfText;
    value.stop = length_;
    return true;
}

JsonNodeId Parser::MakeValue(std::size_t start, std::size_t end, bool escaped) {
    char* const v = text_ + start;
    const std::size_t length = end - start;
    if (IsQuote(v[0])) {
        // A lone quote, or a string closed by the other quote or followed by trailing text, yields
        // no node. The callers turn that into BadValue.
        if (length < 2 || v[length - 1] != v[0]) {
            return kNoJsonNode;
        }
        std::size_t inner = length - 2;
        if (escaped) {
            // Decoding shrinks the string in place. "a\tb" holds 4 bytes between its quotes and 3
            // afterwards, and the node's length follows that.
            inner = DecodeJsonEscapes(v + 1, inner, v[0], decodeUnicode_);
        }
        return tree_.NewScalar(JsonType::String, Ref(start + 1, inner));
    }
    // Literals and numbers keep their text as written; callers convert it.
    const std::string_view raw(v, length);
    if (raw == "null") {
        return tree_.NewScalar(JsonType::Null, Ref(start, length));
    }
    if (raw == "true" || raw == "false") {
        return tree_.NewScalar(JsonType::Bool, Ref(start, length));
    }
    // Literal matching is exact and case-sensitive. Anything else must be classified as a number
    // by ClassifyJsonNumber, otherwise no node is made.
    switch (ClassifyJsonNumber(raw)) {
    case JsonNumberKind::Integer:
        return tree_.NewScalar(JsonType::Integer, Ref(start, length));
    case JsonNumberKind::Double:
        return tree_.NewScalar(JsonType::Double, Ref(start, length));
    case JsonNumberKind::NotNumber:
        break;
    }
    return kNoJsonNode;
}

bool Parser::ArrayElement(std::size_t& pos) {
    Frame& top = frames_.back();
    // A comma after a nested container is optional. In "[[1] 2]" the 2 is read as the next
    // element, even though no comma separates it.
    if (top.state == kJustClosed) {
        top.state = kExpectValue;
        if (text_[pos] == ',') {
            ++pos;
            return true;
        }
    }
    ScannedValue value;
    if (!ScanValue(pos, ']', value)) {
        return false;
    }
    if (value.how == ValueEnd::EndOfText) {
        pos = length_; // cut off inside the array: reported as such
        return true;
    }
    // Empty slots add nothing: "[1,,2]" gives two elements and "[1,]" gives one.
    if (value.present) {
        const JsonNodeId node = MakeValue(value.start, value.end, value.escaped);
        if (node == kNoJsonNode) {
            return Fail(JsonParseCode::BadValue, value.start);
        }
        AddPending(node, 0);
    }
    switch (value.how) {
    case ValueEnd::Comma:
        pos = value.stop + 1;
        break;
    case ValueEnd::Close:
        Close();
        pos = value.stop + 1;
        break;
    case ValueEnd::Nested:
        // pos is left on the opener so that Run opens it as the next element.
        pos = value.stop;
        break;
    case ValueEnd::EndOfText:
        break;
    }
    return true;
}

bool Parser::ObjectMember(std::size_t& pos) {
    Frame& top = frames_.back();
    // A comma after a nested member is optional, so "{a:{} b:1}" is accepted.
    if (top.state == kJustClosed) {
        top.state = kExpectKey;
        if (text_[pos] == ',') {
            ++pos;
            return true;
        }
    }
    std::size_t i = pos;
    // Phase one reads the key up to its colon. When the state is already kExpectValue, it is
    // skipped and only the value is read.
    if (top.state == kExpectKey) {
        std::size_t keyStart = 0;
        std::size_t keyEnd = 0;
        bool keyBegun = false;
        bool quoted = false;
        bool escaped = false;
        while (true) {
            if (i >= length_) {
                pos = length_;
                return true;
            }
            const char c = text_[i];
            if (c == ':') {
                break;
            }
            if (IsStructural(c)) {
                if (c == ']') {
                    return Fail(JsonParseCode::BadObject, i);
                }
                // "{a:1,}" closes cleanly because the "}" comes before any key text. "{a}" fails
                // with BadValue at 2. A stray comma with no key is simply skipped.
                if (c == '{' || c == '[') {
                    pos = i; // the main loop refuses it: no value may start here
                    return true;
                }
                if (keyBegun) {
                    return Fail(JsonParseCode::BadValue, i); // a key without a value
                }
                if (c == '}') {
                    Close();
                }
                pos = i + 1;
                return true;
            }
            if (IsBlank(c)) {
                ++i;
            } else if (quoted) {
                return Fail(JsonParseCode::BadObject, i); // text after the closing quote
            } else if (IsQuote(c)) {
                if (keyBegun) {
                    return Fail(JsonParseCode::BadObject, i);
                }
                const std::size_t close = SkipQuoted(i, escaped);
                if (close >= length_) {
                    return Fail(JsonParseCode::BadValue, i);
                }
                keyBegun = quoted = true;
                keyStart = i + 1;
                keyEnd = close;
                i = close + 1;
            } else {
                // An unquoted key runs from its first byte to its last non-blank byte before the
                // colon, so "{a b:1}" gets the key "a b".
                if (!keyBegun) {
                    keyBegun = true;
                    keyStart = i;
                }
                escaped = escaped || c == '\\';
                keyEnd = ++i;
            }
        }
        std::size_t keyLength = keyEnd - keyStart;
        // Both {"":1} and {:1} fail here with BadObject.
        if (keyLength == 0) {
            return Fail(JsonParseCode::BadObject, i);
        }
        char* const key = text_ + keyStart;
        // The byte before the key is passed as the quote; for a quoted key, that is its opening
        // quote.
        if (escaped) {
            keyLength =
                DecodeJsonEscapes(key, keyLength, keyStart > 0 ? text_[keyStart - 1] : '\0', decodeUnicode_);
        }
        // The key reference and hash wait here for either the scalar value below or the nested
        // container that Open creates.
        pendingKey_ = Ref(keyStart, keyLength);
        pendingKeyHash_ = JsonKeyHash({key, keyLength});
        hasPendingKey_ = true;
        top.state = kExpectValue;
        ++i; // past the colon
    }

    ScannedValue value;
    if (!ScanValue(i, '}', value)) {
        return false;
    }
    if (value.how == ValueEnd::EndOfText) {
        pos = length_; // cut off inside the object: reported as such
        return true;
    }
    // In {a:{b:1}} the member's value is the nested object, so pendingKey_ stays set until Open
    // takes it.
    if (!value.present) {
        switch (value.how) {
        case ValueEnd::Nested:
            pos = value.stop; // the main loop opens it as this member
            return true;
        case ValueEnd::EndOfText:
        case ValueEnd::Comma:
        case ValueEnd::Close:
            return Fail(JsonParseCode::BadValue, value.stop); // a key without a value
        }
    }
    if (!hasPendingKey_) {
        // A scalar value needs a key from this call or from an earlier scan; without one, the
        // member is refused.
        return Fail(JsonParseCode::BadObject, value.start);
    }
    const JsonNodeId node = MakeValue(value.start, value.end, value.escaped);
    if (node == kNoJsonNode) {
        return Fail(JsonParseCode::BadValue, value.start);
    }
    // The key is attached before the node joins pending_, so the hash recorded with it matches the
    // key's text.
    tree_.nodes[node].key = pendingKey_;
    hasPendingKey_ = false;
    AddPending(node, pendingKeyHash_);
    switch (value.how) {
    case ValueEnd::Comma:
        top.state = kExpectKey;
        pos = value.stop + 1;
        break;
    case ValueEnd::Close:
        Close();
        pos = value.stop + 1;
        break;
    case ValueEnd::Nested: // cannot happen: text before a nested container fails the scan
    case ValueEnd::EndOfText:
        break;
    }
    return true;
}

bool Parser::TopLevelScalar(std::size_t pos) {
    // Run has already skipped the leading blanks, and trailing blanks are trimmed here. " 42 "
    // becomes an Integer with the text 42.
    std::size_t end = length_;
    while (end > pos && IsBlank(text_[end - 1])) {
        --end;
    }
    const bool escaped = std::memchr(text_ + pos, '\\', end - pos) != nullptr;
    const JsonNodeId node = MakeValue(pos, end, escaped);
    if (node == kNoJsonNode) {
        return Fail(JsonParseCode::BadValue, pos);
    }
    // The scalar is built as a separate node and its content is then moved into the root, which
    // replaces what the root held.
    tree_.MoveContent(node, root_);
    return true;
}

} // namespace

JsonParseOutcome ParseJsonInto(JsonTree& tree, JsonNodeId root, std::uint32_t begin, std::uint32_t length,
                               bool decodeUnicodeEscapes) {
    // Each call builds a fresh Parser, so no frames, pending children or keys carry over between
    // parses.
    Parser parser(tree, root, begin, length, decodeUnicodeEscapes);
    return parser.Run();
}

} // namespace fs
