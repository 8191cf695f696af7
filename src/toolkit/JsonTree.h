#pragma once

#include "toolkit/JsonType.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The node store behind JsonDocument. One tree holds every node of a parsed
// answer in a few flat vectors, so a 20,000-fund answer costs a handful of
// allocations instead of 700,000. Nodes are numbered; documents share a tree
// and point at one node of it. Nothing is freed node by node: a node that is
// replaced or removed simply stays unreachable until the whole tree goes,
// which is when the last document sharing it is released.
namespace fs {

using JsonNodeId = std::uint32_t;
inline constexpr JsonNodeId kNoJsonNode = 0xFFFFFFFFu;

struct JsonTextRef {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
};

struct JsonNode {
    JsonTextRef key;   // empty unless the node is (or was) a member of an object
    JsonTextRef value; // scalars: the text; containers: offset = container number
    JsonType type = JsonType::Null;

    bool IsContainer() const { return type == JsonType::Array || type == JsonType::Object; }
};

// Where a container's children are: slots[begin, begin + count), with room
// up to capacity.
struct JsonContainer {
    std::uint32_t begin = 0;
    std::uint32_t count = 0;
    std::uint32_t capacity = 0;
    std::uint32_t index = 0; // member index number + 1, 0 for none
};

std::uint32_t JsonKeyHash(std::string_view key);

class JsonTree {
public:
    // Objects up to this many members are searched by comparing names;
    // larger ones carry a hash index.
    static constexpr std::uint32_t kLinearMembers = 12;
    // Offsets are 32-bit: texts and counts stay below this.
    static constexpr std::size_t kMaxSize = 0xFFFFFFF0u;

    std::string text;
    std::vector<JsonNode> nodes;
    std::vector<std::uint32_t> slots;

    // Empties everything and makes node 0 a fresh root of `rootType`.
    void Reset(JsonType rootType);

    std::string_view TextOf(JsonTextRef ref) const { return {text.data() + ref.offset, ref.length}; }
    std::string_view KeyOf(JsonNodeId id) const { return TextOf(nodes[id].key); }
    JsonTextRef AddText(std::string_view value);

    JsonNodeId NewNode(JsonType type);
    // The parser's most frequent call, so defined here.
    JsonNodeId NewScalar(JsonType type, JsonTextRef value) {
        const auto id = static_cast<JsonNodeId>(nodes.size());
        if (id >= kMaxSize) {
            return NewNode(type); // throws
        }
        nodes.push_back({{}, value, type});
        return id;
    }

    const JsonContainer& ContainerOf(JsonNodeId id) const { return containers_[nodes[id].value.offset]; }
    std::uint32_t CountOf(JsonNodeId id) const { return nodes[id].IsContainer() ? ContainerOf(id).count : 0; }
    // The child at a position (insertion order), or kNoJsonNode.
    JsonNodeId ChildAt(JsonNodeId container, std::int64_t position) const;
    // The member with exactly this key, or kNoJsonNode.
    JsonNodeId MemberOf(JsonNodeId object, std::string_view key) const;
    // The node a path leads to from `from`, or kNoJsonNode; `parent` gets
    // the container it was found in.
    JsonNodeId Find(JsonNodeId from, std::string_view path, JsonNodeId* parent = nullptr) const;

    // Forgets the key layout remembered by AdoptChildren; called when a new
    // text is parsed.
    void ForgetShape();
    // Gives a container its whole child list at once (the parser's way).
    // For an object `hashes` holds the children's key hashes (it is used as
    // scratch); a later member with the key of an earlier one takes the
    // earlier one's place and the earlier value is dropped.
    void AdoptChildren(JsonNodeId container, const std::uint32_t* children, std::uint32_t* hashes,
                       std::uint32_t count);
    // Adds one child: appended to an array; set as a member of an object by
    // its key, replacing an existing member in place.
    void AddChild(JsonNodeId container, JsonNodeId child);
    bool RemoveChild(JsonNodeId container, JsonNodeId child);
    // Drops a container's children, or turns a scalar into an empty object.
    void Empty(JsonNodeId id);
    // Turns a node into an empty container of the given type.
    void MakeContainer(JsonNodeId id, JsonType type);

    // Copies the subtree at `from` of `source` (which may be this tree) and
    // returns the new node, which has no key.
    JsonNodeId CopyFrom(const JsonTree& source, JsonNodeId from);
    // Makes `target` hold what `from` holds (type, text, children); `from`
    // is left unreachable. Keeps the target's key and place.
    void MoveContent(JsonNodeId from, JsonNodeId target);

private:
    struct IndexSlot {
        std::uint32_t position; // member position + 1, 0 = free
        std::uint32_t hash;
    };
    struct MemberIndex {
        std::uint32_t begin;
        std::uint32_t mask;
        bool shared; // used by several objects of the same key layout
    };

    JsonContainer& ContainerOf(JsonNodeId id) { return containers_[nodes[id].value.offset]; }
    bool SameKey(JsonNodeId id, std::string_view key) const;
    std::uint32_t ReserveSlots(std::uint32_t count);
    void GrowSlots(JsonNodeId container);
    std::uint32_t NewIndex(std::uint32_t memberCount);
    // Rebuilds the hash index of an object from its members (no duplicates).
    void BuildIndex(JsonNodeId object);
    void AdoptMembers(JsonNodeId object, std::uint32_t* members, std::uint32_t* hashes, std::uint32_t count);

    std::vector<JsonContainer> containers_;
    std::vector<IndexSlot> indexSlots_;
    std::vector<MemberIndex> indexes_;
    // The key hashes of the last indexed object of the current parse and
    // its index: the next object with the same hashes in the same order
    // (every fund entry of a fund list) shares that index.
    std::vector<std::uint32_t> shapeHashes_;
    std::uint32_t shapeIndex_ = 0;
};

} // namespace fs
