/*
 * Implements the flat node store. A node refers to its text by offset and length, to its container
 * by a number into containers_, and its children are a run in slots. Growing a run copies it to
 * the end of slots and leaves the old run unused. Objects with more than kLinearMembers members
 * get a linear-probing hash index in indexSlots_, reached through JsonContainer::index; MemberOf
 * compares names when there is none. The parser hands whole child lists to AdoptChildren, which
 * drops repeated keys and can reuse the index of an earlier object with the same key hash
 * sequence; AddChild replaces such a shared index with a private one before changing it. Each
 * growth checks kMaxSize and throws std::bad_alloc, so 32-bit offsets cannot wrap.
 */
#include "toolkit/JsonTree.h"

#include "toolkit/JsonPath.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <utility>

namespace fs {

namespace {

// memcpy into a word reads unaligned bytes without breaking alignment or aliasing rules.
std::uint64_t Load64(const char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

std::uint32_t Load32(const char* p) {
    std::uint32_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// Member names are a few bytes long: comparing them with a pair of
// overlapping loads beats a call to memcmp.
bool SameBytes(const char* a, const char* b, std::size_t n) {
    // For 8 to 16 bytes, two loads cover the first and last 8 bytes and overlap when n < 16. For n
    // = 10 they compare bytes 0-7 and 2-9, which together is every byte. The 4-byte case for n of
    // 4 to 7 works the same way.
    if (n >= 8) {
        if (n > 16) {
            return std::memcmp(a, b, n) == 0;
        }
        return Load64(a) == Load64(b) && Load64(a + n - 8) == Load64(b + n - 8);
    }
    if (n >= 4) {
        return Load32(a) == Load32(b) && Load32(a + n - 4) == Load32(b + n - 4);
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

std::uint32_t JsonKeyHash(std::string_view key) {
    // Keys are short member names like "F008"; whole words are read, the
    // last piece by overlapping loads, and mixed by multiply and xorshift.
    const char* p = key.data();
    std::size_t n = key.size();
    // The length enters the seed because short tails can coincide. For "ab" and "abb" the tail
    // bytes are the same (first, middle, last), so only the length tells them apart.
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ (n * 0xFF51AFD7ED558CCDull);
    // The loop runs while n > 8, so the last 1 to 8 bytes always go to the tail. For n = 8 the
    // tail is two non-overlapping 4-byte loads.
    while (n > 8) {
        h = (h ^ Load64(p)) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
        p += 8;
        n -= 8;
    }
    std::uint64_t tail = 0;
    if (n >= 4) {
        tail = Load32(p) | (std::uint64_t{Load32(p + n - 4)} << 32);
    } else if (n > 0) {
        const auto byte = [&](std::size_t i) { return std::uint64_t{static_cast<unsigned char>(p[i])}; };
        // One to three bytes use the first, middle and last byte. For n = 1 these are the same
        // byte; for n = 3 they are each byte once.
        tail = byte(0) << 16 | byte(n / 2) << 8 | byte(n - 1);
    }
    h = (h ^ tail) * 0x94D049BB133111EBull;
    h ^= h >> 29;
    return static_cast<std::uint32_t>(h) ^ static_cast<std::uint32_t>(h >> 32);
}

// nodes is empty here, so the root NewNode makes gets id 0.
void JsonTree::Reset(JsonType rootType) {
    text.clear();
    nodes.clear();
    slots.clear();
    containers_.clear();
    indexSlots_.clear();
    indexes_.clear();
    ForgetShape();
    NewNode(rootType);
}

JsonTextRef JsonTree::AddText(std::string_view value) {
    if (text.size() + value.size() > kMaxSize) {
        throw std::bad_alloc();
    }
    const JsonTextRef ref{static_cast<std::uint32_t>(text.size()), static_cast<std::uint32_t>(value.size())};
    text.append(value);
    return ref;
}

JsonNodeId JsonTree::NewNode(JsonType type) {
    // A container node also takes a containers_ entry, so both counts are checked before anything
    // is added.
    if (nodes.size() >= kMaxSize || containers_.size() >= kMaxSize) {
        throw std::bad_alloc();
    }
    JsonNode& node = nodes.emplace_back();
    node.type = type;
    if (node.IsContainer()) {
        node.value.offset = static_cast<std::uint32_t>(containers_.size());
        containers_.emplace_back();
    }
    return static_cast<JsonNodeId>(nodes.size() - 1);
}

JsonNodeId JsonTree::ChildAt(JsonNodeId container, std::int64_t position) const {
    if (!nodes[container].IsContainer()) {
        return kNoJsonNode;
    }
    const JsonContainer& children = ContainerOf(container);
    // Positions come from path text and may be negative or saturated; anything outside [0, count)
    // finds nothing.
    if (position < 0 || position >= children.count) {
        return kNoJsonNode;
    }
    return slots[children.begin + static_cast<std::uint32_t>(position)];
}

bool JsonTree::SameKey(JsonNodeId id, std::string_view key) const {
    const JsonTextRef name = nodes[id].key;
    // Lengths are compared first, so SameBytes never reads past either text.
    return name.length == key.size() && SameBytes(text.data() + name.offset, key.data(), key.size());
}

JsonNodeId JsonTree::MemberOf(JsonNodeId object, std::string_view key) const {
    if (nodes[object].type != JsonType::Object) {
        return kNoJsonNode;
    }
    const JsonContainer& members = ContainerOf(object);
    const std::uint32_t* ids = slots.data() + members.begin;
    if (members.index == 0) {
        // A few members: comparing the names costs less than hashing one.
        for (std::uint32_t i = 0; i < members.count; ++i) {
            if (SameKey(ids[i], key)) {
                return ids[i];
            }
        }
        return kNoJsonNode;
    }
    const std::uint32_t hash = JsonKeyHash(key);
    const MemberIndex& index = indexes_[members.index - 1];
    const IndexSlot* table = indexSlots_.data() + index.begin;
    // Stored positions are member position + 1. Probing stops at the first free slot, because an
    // inserted key is never placed past one.
    for (std::uint32_t i = hash & index.mask; table[i].position != 0; i = (i + 1) & index.mask) {
        if (table[i].hash == hash && SameKey(ids[table[i].position - 1], key)) {
            return ids[table[i].position - 1];
        }
    }
    return kNoJsonNode;
}

// The walk stops at the first failing step. For "a.b" where a exists and b does not, the result is
// kNoJsonNode and parent is a. An empty path returns from with parent kNoJsonNode.
JsonNodeId JsonTree::Find(JsonNodeId from, std::string_view path, JsonNodeId* parent) const {
    JsonNodeId current = from;
    JsonNodeId previous = kNoJsonNode;
    JsonPath cursor(path);
    JsonPathStep step;
    while (current != kNoJsonNode && cursor.Next(step)) {
        previous = current;
        current = step.kind == JsonPathStep::Kind::Name ? MemberOf(current, step.name)
                                                        : ChildAt(current, step.index);
    }
    if (parent != nullptr) {
        *parent = previous;
    }
    return current;
}

std::uint32_t JsonTree::ReserveSlots(std::uint32_t count) {
    if (slots.size() + count > kMaxSize) {
        throw std::bad_alloc();
    }
    const auto begin = static_cast<std::uint32_t>(slots.size());
    // resize can reallocate slots, so callers hold run positions rather than pointers across this
    // call.
    slots.resize(slots.size() + count);
    return begin;
}

void JsonTree::GrowSlots(JsonNodeId container) {
    const JsonContainer old = ContainerOf(container);
    // Capacity doubles from at least 4 (0→4, 4→8). The old run stays in slots, unused.
    const std::uint32_t capacity = std::max<std::uint32_t>(4, old.capacity * 2);
    const std::uint32_t begin = ReserveSlots(capacity);
    std::copy_n(slots.begin() + old.begin, old.count, slots.begin() + begin);
    ContainerOf(container).begin = begin;
    ContainerOf(container).capacity = capacity;
}

std::uint32_t JsonTree::NewIndex(std::uint32_t memberCount) {
    // At most half full, so probes stay short.
    const std::uint32_t capacity = std::bit_ceil(std::max<std::uint32_t>(32, memberCount * 2));
    if (indexSlots_.size() + capacity > kMaxSize) {
        throw std::bad_alloc();
    }
    const auto begin = static_cast<std::uint32_t>(indexSlots_.size());
    indexSlots_.resize(indexSlots_.size() + capacity, IndexSlot{0, 0});
    indexes_.push_back({begin, capacity - 1, false});
    // Numbered from 1 so that 0 in JsonContainer::index can mean no index.
    return static_cast<std::uint32_t>(indexes_.size());
}

void JsonTree::BuildIndex(JsonNodeId object) {
    const JsonContainer members = ContainerOf(object);
    const std::uint32_t number = NewIndex(members.count);
    // The reference is taken after NewIndex has pushed, and the loop adds nothing to indexes_.
    const MemberIndex& index = indexes_[number - 1];
    IndexSlot* table = indexSlots_.data() + index.begin;
    for (std::uint32_t position = 0; position < members.count; ++position) {
        // Only inserts, never compares keys, so the members must already be distinct.
        const std::uint32_t hash = JsonKeyHash(KeyOf(slots[members.begin + position]));
        std::uint32_t i = hash & index.mask;
        while (table[i].position != 0) {
            i = (i + 1) & index.mask;
        }
        table[i] = {position + 1, hash};
    }
    // Any previous index of this object stays in indexes_, unreferenced.
    ContainerOf(object).index = number;
}

void JsonTree::ForgetShape() {
    shapeHashes_.clear();
    shapeIndex_ = 0;
}

void JsonTree::AdoptChildren(JsonNodeId container, const std::uint32_t* children, std::uint32_t* hashes,
                             std::uint32_t count) {
    const std::uint32_t begin = ReserveSlots(count);
    std::copy_n(children, count, slots.begin() + begin);
    // The run is sized exactly to count. The index starts at 0 and AdoptMembers may set it.
    ContainerOf(container) = {begin, count, count, 0};
    if (nodes[container].type == JsonType::Object) {
        AdoptMembers(container, slots.data() + begin, hashes, count);
    }
}

void JsonTree::AdoptMembers(JsonNodeId object, std::uint32_t* members, std::uint32_t* hashes,
                            std::uint32_t count) {
    std::uint32_t kept = 0;
    // Small objects are deduplicated by comparing with the members kept so far and compacting in
    // place. A repeated key overwrites the earlier place: keys a, b, a give [a (second value), b]
    // with count 2.
    if (count <= kLinearMembers) {
        for (std::uint32_t i = 0; i < count; ++i) {
            const JsonNodeId id = members[i];
            const std::uint32_t hash = hashes[i];
            const std::string_view key = KeyOf(id);
            std::uint32_t j = 0;
            while (j < kept && !(hashes[j] == hash && SameKey(members[j], key))) {
                ++j;
            }
            members[j] = id;
            if (j == kept) {
                hashes[kept++] = hash;
            }
        }
        ContainerOf(object).count = kept;
        return;
    }

    if (shapeIndex_ != 0 && shapeHashes_.size() == count &&
        std::equal(hashes, hashes + count, shapeHashes_.begin())) {
        // Same hashes in the same order as an object whose hashes were all
        // distinct: these keys are distinct too, and each sits at the
        // position the index gives for its hash.
        indexes_[shapeIndex_ - 1].shared = true;
        ContainerOf(object).index = shapeIndex_;
        return;
    }

    const std::uint32_t number = NewIndex(count);
    const MemberIndex& index = indexes_[number - 1];
    IndexSlot* table = indexSlots_.data() + index.begin;
    // Cleared as soon as two members share a hash. Only a layout with all-distinct hashes is
    // remembered, because equal hashes in the same order then prove the keys are distinct without
    // comparing them.
    bool distinctHashes = true;
    for (std::uint32_t i = 0; i < count; ++i) {
        const JsonNodeId id = members[i];
        const std::uint32_t hash = hashes[i];
        const std::string_view key = KeyOf(id);
        std::uint32_t probe = hash & index.mask;
        // Probing stops at a free slot or at the slot of the same key.
        for (; table[probe].position != 0; probe = (probe + 1) & index.mask) {
            if (table[probe].hash == hash) {
                distinctHashes = false;
                if (SameKey(members[table[probe].position - 1], key)) {
                    break;
                }
            }
        }
        if (table[probe].position != 0) {
            members[table[probe].position - 1] = id; // a repeated key: first place, last value
        } else {
            // kept never exceeds i, so compacted writes to members and hashes never overtake the
            // entry being read.
            table[probe] = {kept + 1, hash};
            members[kept] = id;
            hashes[kept++] = hash;
        }
    }
    ContainerOf(object).count = kept;
    ContainerOf(object).index = number;
    if (distinctHashes) {
        // With distinct hashes nothing was dropped, so kept equals count and hashes holds the full
        // layout.
        shapeHashes_.assign(hashes, hashes + count);
        shapeIndex_ = number;
    }
}

void JsonTree::AddChild(JsonNodeId container, JsonNodeId child) {
    const bool object = nodes[container].type == JsonType::Object;
    if (object) {
        // Replacing in place keeps the member's position. The slot is found with std::find because
        // MemberOf returns the id, not its position.
        const JsonNodeId existing = MemberOf(container, KeyOf(child));
        if (existing != kNoJsonNode) {
            const JsonContainer& members = ContainerOf(container);
            *std::find(slots.begin() + members.begin, slots.begin() + members.begin + members.count,
                       existing) = child;
            return;
        }
    }
    if (ContainerOf(container).count == ContainerOf(container).capacity) {
        GrowSlots(container);
    }
    JsonContainer& children = ContainerOf(container);
    const std::uint32_t position = children.count++;
    slots[children.begin + position] = child;
    if (!object) {
        return;
    }
    // The member that takes the count past kLinearMembers (the 13th) triggers an index built over
    // all members.
    if (children.index == 0) {
        if (children.count > kLinearMembers) {
            BuildIndex(container);
        }
        return;
    }
    MemberIndex& index = indexes_[children.index - 1];
    // A shared index also serves other objects, and one over half full would lengthen probes.
    // BuildIndex makes a private index sized for at least twice the count.
    if (index.shared || children.count * 2 > index.mask + 1) {
        BuildIndex(container); // a private, large enough one
        return;
    }
    const std::uint32_t hash = JsonKeyHash(KeyOf(child));
    IndexSlot* table = indexSlots_.data() + index.begin;
    std::uint32_t i = hash & index.mask;
    while (table[i].position != 0) {
        i = (i + 1) & index.mask;
    }
    table[i] = {position + 1, hash};
}

bool JsonTree::RemoveChild(JsonNodeId container, JsonNodeId child) {
    if (!nodes[container].IsContainer()) {
        return false;
    }
    JsonContainer& children = ContainerOf(container);
    const auto first = slots.begin() + children.begin;
    const auto last = first + children.count;
    const auto found = std::find(first, last, child);
    if (found == last) {
        return false;
    }
    // Later children move down to keep insertion order. Their index positions would then be stale,
    // so the index is dropped, and rebuilt only if the object is still above kLinearMembers.
    std::copy(found + 1, last, found);
    --children.count;
    if (children.index != 0) {
        children.index = 0;
        if (children.count > kLinearMembers) {
            BuildIndex(container);
        }
    }
    return true;
}

void JsonTree::Empty(JsonNodeId id) {
    if (!nodes[id].IsContainer()) {
        MakeContainer(id, JsonType::Object);
        return;
    }
    // The run and its capacity are kept, so later AddChild calls reuse them.
    ContainerOf(id).count = 0;
    ContainerOf(id).index = 0;
}

void JsonTree::MakeContainer(JsonNodeId id, JsonType type) {
    if (nodes[id].IsContainer()) {
        // An existing entry is zeroed, so the first AddChild grows a fresh run.
        ContainerOf(id) = {};
    } else {
        if (containers_.size() >= kMaxSize) {
            throw std::bad_alloc();
        }
        nodes[id].value = {static_cast<std::uint32_t>(containers_.size()), 0};
        containers_.emplace_back();
    }
    nodes[id].type = type;
}

JsonNodeId JsonTree::CopyFrom(const JsonTree& source, JsonNodeId from) {
    const bool sameTree = &source == this;
    // Within one tree texts never change once written, so a copy can point
    // at the same bytes.
    const auto copyText = [&](JsonTextRef ref) { return sameTree ? ref : AddText(source.TextOf(ref)); };
    // A container copy gets a new empty containers_ entry from NewNode; its children are filled by
    // the loop below.
    const auto copyShallow = [&](JsonNodeId id) {
        const JsonNode original = source.nodes[id];
        const JsonNodeId copy = NewNode(original.type);
        const JsonTextRef key = copyText(original.key);
        nodes[copy].key = key;
        if (!original.IsContainer()) {
            const JsonTextRef value = copyText(original.value);
            nodes[copy].value = value;
        }
        return copy;
    };

    const JsonNodeId root = copyShallow(from);
    nodes[root].key = {};
    // An explicit stack of (source, copy) pairs, so subtree depth does not use the call stack.
    std::vector<std::pair<JsonNodeId, JsonNodeId>> pending{{from, root}};
    while (!pending.empty()) {
        const auto [original, copy] = pending.back();
        pending.pop_back();
        if (!source.nodes[original].IsContainer()) {
            continue;
        }
        // Copied by value because NewNode may grow containers_ when source is this tree, which
        // would invalidate a reference.
        const JsonContainer children = source.ContainerOf(original);
        const std::uint32_t begin = ReserveSlots(children.count);
        for (std::uint32_t i = 0; i < children.count; ++i) {
            // Read by index on each pass because ReserveSlots can reallocate slots, which is also
            // source.slots when copying within one tree.
            const JsonNodeId child = source.slots[children.begin + i];
            const JsonNodeId childCopy = copyShallow(child);
            slots[begin + i] = childCopy;
            pending.emplace_back(child, childCopy);
        }
        ContainerOf(copy) = {begin, children.count, children.count, 0};
        // Indexes are rebuilt for the copy, never shared with the source.
        if (nodes[copy].type == JsonType::Object && children.count > kLinearMembers) {
            BuildIndex(copy);
        }
    }
    return root;
}

void JsonTree::MoveContent(JsonNodeId from, JsonNodeId target) {
    // The value is copied, either the text reference or the container number, so target then uses
    // the same container entry as from. The key of target is left as it was.
    nodes[target].type = nodes[from].type;
    nodes[target].value = nodes[from].value;
}

} // namespace fs
