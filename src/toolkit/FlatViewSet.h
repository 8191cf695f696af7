#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace fs {

// A set of texts it does not own, for many short keys each added once (a
// market's fund codes): one flat table and no allocation per key, where a
// node-based set spends most of its time allocating.
class FlatViewSet {
public:
    explicit FlatViewSet(std::size_t expected = 0);

    // True when the key was not in the set yet. The key's text must outlive
    // the set.
    bool Insert(std::string_view key);
    std::size_t Size() const { return size_; }

private:
    void Grow();

    std::vector<std::string_view> slots_; // a null data pointer marks a free slot
    std::size_t size_ = 0;
    bool hasEmpty_ = false; // the empty text has no data pointer to store
};

} // namespace fs
