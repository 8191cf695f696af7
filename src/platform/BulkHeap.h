#pragma once

#include <cstddef>

namespace fs {

// Readies the C heap of this process for a job that builds tens of megabytes
// within a fraction of a second (the whole-market download). Every fresh
// page costs a fault, and on the virtual machines the program runs on a fault
// costs about as much as parsing a kilobyte; the heap therefore grows in one
// step of `expectedBytes`, asks for huge pages there, keeps what is freed for
// reuse, and serves every thread from that one heap. Called once, before the
// job; later calls do nothing. The rest of the process's life keeps the
// settings, which suits a command that ends with its job.
void PrepareHeapForBulkWork(std::size_t expectedBytes);

// Whether the heap was readied so: every thread then allocates from one
// heap under one lock, and work that allocates at every step runs faster on
// one thread than on two taking turns at that lock.
bool HeapPreparedForBulkWork();

} // namespace fs
