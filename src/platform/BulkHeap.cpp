#include "platform/BulkHeap.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>

namespace fs {

namespace {

constexpr std::size_t kPageSize = 4096;
// Blocks up to this size come from the prepared heap, not from mappings of
// their own (glibc's upper limit on 64-bit systems).
constexpr int kLargestHeapBlock = 32 << 20;

std::atomic<bool> prepared{false};

} // namespace

void PrepareHeapForBulkWork(std::size_t expectedBytes) {
    static std::once_flag once;
    std::call_once(once, [expectedBytes] {
        const int pad = static_cast<int>(std::min<std::size_t>(expectedBytes, 1u << 30));
        // Each call may fail (another allocator, an old C library): the job
        // then runs as before, only slower.
        prepared = mallopt(M_ARENA_MAX, 1) == 1;
        mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
        mallopt(M_TRIM_THRESHOLD, pad * 2);
        mallopt(M_TOP_PAD, pad);
        const auto before = reinterpret_cast<std::uintptr_t>(sbrk(0));
        // A block larger than any free room of the heap makes it grow, by
        // the block and the pad; freed, all of it is room for the job.
        void* probe = std::malloc(kLargestHeapBlock - kPageSize);
        // The block is never used, and a compiler may drop an unused
        // allocation: this says it is seen.
        asm volatile("" : : "r"(probe) : "memory");
        const auto after = reinterpret_cast<std::uintptr_t>(sbrk(0));
        std::free(probe);
        // Only where the heap really grew by the pad: with another
        // allocator (a sanitizer's) the break does not move.
        if (before == static_cast<std::uintptr_t>(-1) || after <= before || after - before < kPageSize) {
            return;
        }
        const std::uintptr_t begin = (before + kPageSize - 1) & ~(kPageSize - 1);
        if (begin < after) {
            madvise(reinterpret_cast<void*>(begin), after - begin, MADV_HUGEPAGE);
        }
    });
}

bool HeapPreparedForBulkWork() {
    return prepared;
}

} // namespace fs
