// Allocation fault injection and accounting of the host allocator (ge_memory.h).
// Counted: every block from GeAlloc, gNew, gNewArray and host objects' Alloc. Host bookkeeping in
// standard containers is not counted. All calls are thread-safe.
#pragma once
#include "ge_types.h"
#include <cstddef>
#include <string>
#include <vector>

namespace host {
namespace test {
// The k-th counted allocation from now (1 = the next) returns null, once.
void FailNthAllocation(LONG k);
// Every counted allocation from the k-th on returns null until ResetAllocationFaults.
void FailAllocationsFrom(LONG k);
// Allocations tagged with a file ending in fileSuffix and this line return null.
void FailAllocationsAt(const char* fileSuffix, LONG line);
// Allocations of more than `bytes` return null.
void FailAllocationsAbove(size_t bytes);
void ResetAllocationFaults();

LONG LiveBlocks();
size_t LiveBytes();
size_t PeakBytes();
// Number of counted allocation calls so far, the refused ones included.
LONG AllocationCount();

struct LeakedBlock {
    std::string file;
    LONG line;
    size_t size;
};
void MarkAllocations();
// Blocks allocated since the last mark that are still alive.
std::vector<LeakedBlock> LeaksSinceMark();
} // namespace test
} // namespace host
