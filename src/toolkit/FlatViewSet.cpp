/*
 * A set of string views it does not own, using open addressing and linear probing over a
 * power-of-two table. Insert grows the table before it passes half full, hashes the key with
 * FNV-1a, and walks slots until it meets the key or a free slot. Grow doubles the table and places
 * every held view again. The empty key is tracked by a flag rather than a slot, and nothing is
 * ever removed.
 */
#include "toolkit/FlatViewSet.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace fs {

namespace {

// FNV-1a: a few multiplications for a fund code, where a general string
// hash costs several times that.
std::size_t HashOf(std::string_view key) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : key) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    // The 64-bit FNV offset basis and prime drive the loop. The final xor folds high bits into the
    // low bits that the slot mask keeps.
    return static_cast<std::size_t>(hash ^ (hash >> 29));
}

// 100 expected keys gives 200, rounded up to 256 slots; the minimum is 16.
std::size_t SlotCountFor(std::size_t keys) {
    // At most half full: short probe runs.
    return std::bit_ceil(std::max<std::size_t>(keys * 2, 16));
}

} // namespace

FlatViewSet::FlatViewSet(std::size_t expected) : slots_(SlotCountFor(expected)) {}

bool FlatViewSet::Insert(std::string_view key) {
    if (key.empty()) {
        const bool added = !hasEmpty_;
        hasEmpty_ = true;
        size_ += added ? 1 : 0;
        return added;
    }
    // Keeps at most half the slots in use. size_ also counts the empty key, which holds no slot.
    if ((size_ + 1) * 2 > slots_.size()) {
        Grow();
    }
    const std::size_t mask = slots_.size() - 1;
    // The mask works because the slot count is always a power of two.
    for (std::size_t slot = HashOf(key) & mask;; slot = (slot + 1) & mask) {
        std::string_view& held = slots_[slot];
        if (held.data() == nullptr) {
            held = key;
            ++size_;
            return true;
        }
        if (held == key) {
            return false;
        }
    }
}

void FlatViewSet::Grow() {
    // Builds the doubled table and swaps it in, then places each old view at its first free slot.
    // No equality check is needed because the stored keys are already distinct.
    std::vector<std::string_view> old(slots_.size() * 2);
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const std::string_view key : old) {
        if (key.data() != nullptr) {
            std::size_t slot = HashOf(key) & mask;
            while (slots_[slot].data() != nullptr) {
                slot = (slot + 1) & mask;
            }
            slots_[slot] = key;
        }
    }
}

} // namespace fs
