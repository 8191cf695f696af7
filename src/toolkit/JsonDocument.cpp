/*
 * Wraps a shared JsonTree and one node id in a small value type. The factories build one-node
 * trees, and Parse fills the root through ParseJsonInto. The readers resolve a path from this
 * document's node with JsonTree::Find and fall back to empty text, zero, or no type. The writers
 * copy a value into the tree with CopyFrom and then attach it: SetAt through Make, AppendAt
 * through AddChild. Every copy of a document shares the same tree, so a change made through one is
 * seen through all of them. SetAt and Parse create an object root when there is none, while
 * AppendAt and RemoveAt only work on a document that already has a root.
 */
#include "toolkit/JsonDocument.h"

#include "toolkit/JsonParser.h"
#include "toolkit/JsonPath.h"
#include "toolkit/JsonTree.h"
#include "toolkit/JsonWriter.h"
#include "toolkit/NumberText.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

namespace fs {

namespace {

// An array root stays an array when it is emptied; any other root, including a scalar one, becomes
// an object. For example, a root holding the String "x" becomes an empty Object.
JsonType EmptiedRootType(const JsonTree& tree, JsonNodeId root) {
    return tree.nodes[root].type == JsonType::Array ? JsonType::Array : JsonType::Object;
}

} // namespace

JsonDocument::JsonDocument() : node_(kNoJsonNode) {}
// A missing node drops the tree, and a null tree forces the missing node, so tree_ and node_ are
// either both set or both unset. ChildAt and DocumentAt rely on this to turn a failed look-up into
// a document with no root.
JsonDocument::JsonDocument(std::shared_ptr<JsonTree> tree, std::uint32_t node)
    : tree_(node == kNoJsonNode ? nullptr : std::move(tree)), node_(tree_ ? node : kNoJsonNode) {}
JsonDocument::~JsonDocument() = default;
JsonDocument::JsonDocument(const JsonDocument&) = default;
JsonDocument& JsonDocument::operator=(const JsonDocument&) = default;
// The moved-from document gets the missing node along with its emptied shared_ptr, so it reads as
// having no root instead of pointing at a node in no tree.
JsonDocument::JsonDocument(JsonDocument&& other) noexcept
    : tree_(std::move(other.tree_)), node_(std::exchange(other.node_, kNoJsonNode)) {}
JsonDocument& JsonDocument::operator=(JsonDocument&& other) noexcept {
    tree_ = std::move(other.tree_);
    node_ = std::exchange(other.node_, kNoJsonNode);
    return *this;
}

// Object and Array each get a fresh tree whose root is node 0, already of the requested container
// type.
JsonDocument JsonDocument::Object() {
    auto tree = std::make_shared<JsonTree>();
    tree->Reset(JsonType::Object);
    return {std::move(tree), 0};
}

JsonDocument JsonDocument::Array() {
    auto tree = std::make_shared<JsonTree>();
    tree->Reset(JsonType::Array);
    return {std::move(tree), 0};
}

JsonDocument JsonDocument::Null() {
    return Scalar(JsonType::Null, "null");
}
JsonDocument JsonDocument::Bool(bool value) {
    return Scalar(JsonType::Bool, value ? "true" : "false");
}
JsonDocument JsonDocument::String(std::string_view value) {
    return Scalar(JsonType::String, value);
}
JsonDocument JsonDocument::Integer(std::int64_t value) {
    return Scalar(JsonType::Integer, std::to_string(value));
}
// Written the way the program writes every number; a non-finite value has
// no such text and is written as null in JSON.
JsonDocument JsonDocument::Double(double value) {
    return Scalar(JsonType::Double, FormatNumber(value));
}

// The text is appended to the new tree's text and node 0 refers to it. This way Null reads back as
// "null", a Bool as "true" or "false", and Integer(-5) as "-5", exactly as parsed literals do.
JsonDocument JsonDocument::Scalar(JsonType type, std::string_view text) {
    auto tree = std::make_shared<JsonTree>();
    tree->Reset(type);
    tree->nodes[0].value = tree->AddText(text);
    return {std::move(tree), 0};
}

bool JsonDocument::Parse(std::string_view text, bool decodeUnicodeEscapes, JsonParseError* error) {
    return ParseText(text, nullptr, decodeUnicodeEscapes, error);
}

bool JsonDocument::Parse(std::string&& text, bool decodeUnicodeEscapes, JsonParseError* error) {
    // The same string serves both as the text to parse and as the buffer the tree may take over.
    return ParseText(text, &text, decodeUnicodeEscapes, error);
}

bool JsonDocument::ParseSlice(std::string&& buffer, std::string_view slice, bool decodeUnicodeEscapes,
                              JsonParseError* error) {
    // The buffer is only taken over when the slice lies wholly inside it; otherwise the slice is
    // copied and the buffer is left alone. For example, with buffer {"d":[1]} and slice [1] at
    // offset 5, the buffer is adopted, cut to 8 bytes, and parsing starts at offset 5.
    const char* const begin = buffer.data();
    const bool within = slice.data() >= begin && slice.data() + slice.size() <= begin + buffer.size();
    if (!within) {
        return ParseText(slice, nullptr, decodeUnicodeEscapes, error);
    }
    return ParseText(slice, &buffer, decodeUnicodeEscapes, error);
}

bool JsonDocument::ParseText(std::string_view text, std::string* adoptable, bool decodeUnicodeEscapes,
                             JsonParseError* error) {
    JsonParseError local;
    // A local error stands in when the caller passed none, so the code below can always write a
    // result.
    JsonParseError& result = error != nullptr ? *error : local;
    // The text ends at a zero byte, as a zero-terminated text would.
    if (const void* zero = std::memchr(text.data(), '\0', text.size())) {
        text = text.substr(0, static_cast<std::size_t>(static_cast<const char*>(zero) - text.data()));
    }

    // Guarantees a tree and a root before anything is emptied or parsed, even for a document that
    // had no root.
    EnsureRoot();
    // A tree nobody else sees is rebuilt from scratch, which keeps its
    // buffers for the next answer; a shared one is parsed into in place, so
    // every document sharing the root sees the new content while documents
    // holding old nodes keep them.
    const bool alone = tree_.use_count() == 1;
    // When the tree is not shared, Reset keeps only a root of the emptied type at node 0, so node_
    // must move to 0. When it is shared, Empty clears node_ in place and its id stays. This runs
    // before parsing, and again after a failure so the root is left empty.
    const auto emptyRoot = [&] {
        if (alone) {
            tree_->Reset(EmptiedRootType(*tree_, node_));
            node_ = 0;
        } else {
            tree_->Empty(node_);
        }
    };
    emptyRoot();

    // Text that is empty, including text that starts with a zero byte, fails with NoText only
    // after the root has been emptied.
    if (text.empty()) {
        result = {JsonParseCode::NoText, 0};
        return false;
    }
    try {
        // Offsets into the tree's text are kept as 32-bit values, so the combined text must stay
        // within kMaxSize. Exceeding it is reported as OutOfMemory, like a failed allocation.
        if (tree_->text.size() + text.size() > JsonTree::kMaxSize) {
            throw std::bad_alloc();
        }
        JsonTextRef copy;
        if (alone) {
            // Typical answers need a node per 20 bytes or so; asking once
            // saves the vectors their repeated doubling.
            tree_->nodes.reserve(text.size() / 16 + 16);
            tree_->slots.reserve(text.size() / 16 + 16);
        }
        if (alone && adoptable != nullptr) {
            // The caller's buffer becomes the tree's text: no copy. The text
            // may start inside it; what follows the text is cut off.
            const auto offset = static_cast<std::size_t>(text.data() - adoptable->data());
            // The adopted text keeps the bytes before the slice too, so the limit applies to the
            // offset plus the length. For example, 5 + 3 = 8.
            if (offset + text.size() > JsonTree::kMaxSize) {
                throw std::bad_alloc();
            }
            adoptable->resize(offset + text.size());
            // This replaces the tree's text wholesale, which is only possible because Reset has
            // already emptied the unshared tree. A shared tree's text still holds other nodes'
            // text, so the text is appended to it instead.
            tree_->text = std::move(*adoptable);
            copy = {static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(text.size())};
        } else {
            copy = tree_->AddText(text);
        }
        const JsonParseOutcome outcome =
            ParseJsonInto(*tree_, node_, copy.offset, copy.length, decodeUnicodeEscapes);
        // The parser reports its code as an int; JsonParseCode uses the same values, so a direct
        // cast maps it.
        result = {static_cast<JsonParseCode>(outcome.code), outcome.position};
    } catch (const std::bad_alloc&) {
        // Allocation failures anywhere in copying or parsing are reported at position 0 and then
        // handled like any other failure.
        result = {JsonParseCode::OutOfMemory, 0};
    } catch (const std::length_error&) {
        result = {JsonParseCode::OutOfMemory, 0};
    }
    if (result.code != JsonParseCode::Parsed) {
        // After a failure, partly built children are dropped so the root reads as empty.
        emptyRoot();
        return false;
    }
    return true;
}

void JsonDocument::Clear() {
    // Only this handle lets go: other documents sharing the tree keep it alive and unchanged.
    tree_.reset();
    node_ = kNoJsonNode;
}

void JsonDocument::EnsureRoot() {
    if (!tree_) {
        tree_ = std::make_shared<JsonTree>();
        tree_->Reset(JsonType::Object);
        node_ = 0;
    }
}

std::uint32_t JsonDocument::Find(std::string_view path) const {
    // Paths are resolved from this document's own node, not from the tree's root, so a document
    // taken with DocumentAt reads relative to that node.
    return tree_ ? tree_->Find(node_, path) : kNoJsonNode;
}

int JsonDocument::CountAt(std::string_view path) const {
    const JsonNodeId id = Find(path);
    if (id == kNoJsonNode || !tree_->nodes[id].IsContainer()) {
        return 0;
    }
    // The count is clamped to INT_MAX before the cast, so a very large container cannot turn
    // negative.
    return static_cast<int>(std::min<std::uint32_t>(tree_->CountOf(id), INT_MAX));
}

std::string JsonDocument::TextAt(std::string_view path) const {
    const JsonNodeId id = Find(path);
    if (id == kNoJsonNode || tree_->nodes[id].IsContainer()) {
        return {};
    }
    // The text is copied out of the tree's text, so the result stays valid after the tree changes.
    return std::string(tree_->TextOf(tree_->nodes[id].value));
}

std::optional<JsonType> JsonDocument::TypeAt(std::string_view path) const {
    const JsonNodeId id = Find(path);
    if (id == kNoJsonNode) {
        return std::nullopt;
    }
    return tree_->nodes[id].type;
}

bool JsonDocument::Exists(std::string_view path) const {
    return Find(path) != kNoJsonNode;
}

std::string JsonDocument::KeyAt(std::string_view path) const {
    const JsonNodeId id = Find(path);
    if (id == kNoJsonNode) {
        return {};
    }
    // The key is looked up in the tree even for elements and roots; for those, KeyOf's result is
    // what the header describes as empty.
    return std::string(tree_->KeyOf(id));
}

std::vector<std::string> JsonDocument::MemberNamesAt(std::string_view path) const {
    std::vector<std::string> names;
    const JsonNodeId id = Find(path);
    if (id == kNoJsonNode || tree_->nodes[id].type != JsonType::Object) {
        return names;
    }
    const std::uint32_t count = tree_->CountOf(id);
    names.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        // Names come out in the order of ChildAt indexes, which is the order in which members are
        // stored.
        names.emplace_back(tree_->KeyOf(tree_->ChildAt(id, i)));
    }
    return names;
}

void JsonDocument::MemberNameViews(std::vector<std::string_view>& names) const {
    // Works on this node directly, without a path. The views point into the tree's text and are
    // only valid while that text is unchanged.
    names.clear();
    if (!tree_ || node_ == kNoJsonNode || tree_->nodes[node_].type != JsonType::Object) {
        return;
    }
    const std::uint32_t count = tree_->CountOf(node_);
    for (std::uint32_t i = 0; i < count; ++i) {
        names.push_back(tree_->KeyOf(tree_->ChildAt(node_, i)));
    }
}

namespace {

// The shared core of the two view readers: it gives the same results as TextAt, but returns a view
// instead of a copy.
std::string_view ScalarText(const JsonTree& tree, JsonNodeId id) {
    if (id == kNoJsonNode || tree.nodes[id].IsContainer()) {
        return {};
    }
    return tree.TextOf(tree.nodes[id].value);
}

} // namespace

std::string_view JsonDocument::MemberTextView(std::string_view name) const {
    if (!tree_ || node_ == kNoJsonNode || tree_->nodes[node_].type != JsonType::Object) {
        return {};
    }
    // MemberOf is only asked on an object; any other node type gives an empty view without a
    // look-up.
    return ScalarText(*tree_, tree_->MemberOf(node_, name));
}

std::string_view JsonDocument::ChildTextView(int position) const {
    if (!tree_ || node_ == kNoJsonNode) {
        return {};
    }
    return ScalarText(*tree_, tree_->ChildAt(node_, position));
}

JsonDocument JsonDocument::ChildAt(int position) const {
    if (!tree_ || node_ == kNoJsonNode) {
        // The constructor turns the missing node into a document with no root and drops the tree
        // reference.
        return {tree_, kNoJsonNode};
    }
    return {tree_, tree_->ChildAt(node_, position)};
}

std::string JsonDocument::JsonAt(std::string_view path, JsonFormat format) const {
    std::string out;
    const JsonNodeId id = Find(path);
    if (id != kNoJsonNode) {
        // A missing node writes nothing, so the result is an empty string rather than "null".
        WriteJson(*tree_, id, format, out);
    }
    return out;
}

JsonDocument JsonDocument::DocumentAt(std::string_view path) const {
    // The result shares this tree; a missing path gives a document without a root through the
    // constructor.
    return {tree_, Find(path)};
}

JsonDocument JsonDocument::CopyAt(std::string_view path) const {
    const JsonNodeId id = Find(path);
    if (id == kNoJsonNode) {
        return {};
    }
    auto copy = std::make_shared<JsonTree>();
    // The copy lives in a separate tree, so later changes to either document never reach the
    // other.
    const JsonNodeId root = copy->CopyFrom(*tree_, id);
    return {std::move(copy), root};
}

std::uint32_t JsonDocument::Make(std::string_view path) {
    using Kind = JsonPathStep::Kind;
    const std::vector<JsonPath::OwnedStep> steps = JsonPath::Steps(path);
    JsonTree& tree = *tree_;
    JsonNodeId current = node_;
    std::size_t found = 0;
    for (; found < steps.size(); ++found) {
        const JsonPath::OwnedStep& step = steps[found];
        const JsonNodeId next =
            step.kind == Kind::Name ? tree.MemberOf(current, step.name) : tree.ChildAt(current, step.index);
        if (next == kNoJsonNode) {
            break;
        }
        current = next;
    }

    // Check every missing step before creating any, so a path that cannot
    // be made changes nothing. Created nodes start as null.
    for (std::size_t i = found; i < steps.size(); ++i) {
        // Only the first missing step meets an existing node; each later step meets a freshly
        // created null with no children. An index there must therefore be 0. For example, "x[1]"
        // on {} fails and changes nothing.
        const JsonType type = i == found ? tree.nodes[current].type : JsonType::Null;
        const std::int64_t size = i == found ? tree.CountOf(current) : 0;
        const bool possible =
            steps[i].kind == Kind::Name
                ? type == JsonType::Object || type == JsonType::Null
                : (type == JsonType::Array || type == JsonType::Null) && steps[i].index == size;
        if (!possible) {
            return kNoJsonNode;
        }
    }
    for (std::size_t i = found; i < steps.size(); ++i) {
        const bool name = steps[i].kind == Kind::Name;
        if (tree.nodes[current].type == JsonType::Null) {
            // A null on the way becomes the container that the next step needs: an object before a
            // name, an array before an index.
            tree.MakeContainer(current, name ? JsonType::Object : JsonType::Array);
        }
        const JsonNodeId child = tree.NewNode(JsonType::Null);
        if (name) {
            // The key's text is appended to the tree's text, and the new node refers to it by
            // offset.
            const JsonTextRef key = tree.AddText(steps[i].name);
            tree.nodes[child].key = key;
        }
        tree.AddChild(current, child);
        current = child;
    }
    return current;
}

bool JsonDocument::SetAt(std::string_view path, const JsonDocument& value) {
    if (!value.tree_) {
        return false;
    }
    EnsureRoot();
    // Copied before the path is made, so setting a document into itself
    // stores it as it was.
    const JsonNodeId copy = tree_->CopyFrom(*value.tree_, value.node_);
    // If the path is already complete, Make returns the existing node, and its content is replaced
    // below.
    const JsonNodeId target = Make(path);
    if (target == kNoJsonNode) {
        return false;
    }
    // The copied content replaces whatever the target held, including any children it had.
    tree_->MoveContent(copy, target);
    return true;
}

bool JsonDocument::AppendAt(std::string_view path, const JsonDocument& value) {
    const JsonNodeId target = Find(path);
    // There is no EnsureRoot here: without a tree, Find reports nothing and the call fails. Only
    // an array target takes the copy, which is added after its last element.
    if (!value.tree_ || target == kNoJsonNode || tree_->nodes[target].type != JsonType::Array) {
        return false;
    }
    const JsonNodeId copy = tree_->CopyFrom(*value.tree_, value.node_);
    tree_->AddChild(target, copy);
    return true;
}

bool JsonDocument::RemoveAt(std::string_view path) {
    JsonNodeId parent = kNoJsonNode;
    const JsonNodeId id = tree_ ? tree_->Find(node_, path, &parent) : kNoJsonNode;
    // Succeeds only when Find reports both the node and its parent; RemoveChild then decides
    // whether the removal succeeds.
    return id != kNoJsonNode && parent != kNoJsonNode && tree_->RemoveChild(parent, id);
}

} // namespace fs
