/*
 * Keeps account of allocations by putting a header in front of each block, and refuses chosen ones
 * on request. TaggedAlloc links the header into a doubly linked live list and returns the address
 * just past it; TaggedFree and TaggedCount step back one header to find it again. The functions in
 * the test namespace set the refusal rules and read the totals. One non-recursive mutex guards all
 * of this state: Refused and HeaderOf expect it held, while ResetAll takes it itself.
 */
#include "memory.h"
#include "ge_memory.h"
#include "runtime.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace host {
namespace {
const uint32_t kLiveMagic = 0x56534d42;  // 'VSMB'
const uint32_t kFreedMagic = 0x44454144; // 'DEAD'

// Kept at a multiple of 16 bytes so that the user block stays aligned for any type.
struct alignas(16) BlockHeader {
    uint32_t magic;
    LONG line;
    uint64_t serial;
    // Bytes the caller asked for, without the header; liveBytes adds and subtracts this same
    // value.
    size_t size;
    LLONG count;
    // Only the pointer is stored, so the string must outlive the block: LeaksSinceMark reads it.
    const char* file;
    BlockHeader* prev;
    BlockHeader* next;
};

std::mutex memMutex;
BlockHeader* liveList = nullptr;
LONG liveBlocks = 0;
size_t liveBytes = 0;
size_t peakBytes = 0;
uint64_t nextSerial = 1;
// Serials start at 1, so until the first mark every live block counts as a leak.
uint64_t markSerial = 0;
LONG callCount = 0;

// Injection state.
LONG failNth = 0;  // counts down; the call that brings it to 0 fails
LONG failFrom = 0; // calls left before every call fails; -1 = off
// The actual switch for failFrom; Refused ignores the counter while this is false.
bool failFromOn = false;
std::string failAtSuffix;
LONG failAtLine = -1;
size_t failAbove = 0;
bool failAboveOn = false;

bool EndsWith(const char* s, const std::string& suffix) {
    if (!s) return false;
    size_t n = std::strlen(s);
    return n >= suffix.size() && std::memcmp(s + n - suffix.size(), suffix.data(), suffix.size()) == 0;
}

// Called with memMutex held.
bool Refused(size_t size, const char* file, LONG line) {
    // No rule returns early, so both countdowns advance on a call that another rule already
    // refuses.
    bool refuse = false;
    // With 3 set, two calls pass and leave 1; the third brings it to 0 and is refused, and the
    // test for > 0 then keeps the rule off.
    if (failNth > 0 && --failNth == 0) refuse = true;
    if (failFromOn) {
        // With 3 set, two calls lower it to 1, where it stays, so the third call and all later
        // ones are refused.
        if (failFrom > 1)
            --failFrom;
        else
            refuse = true;
    }
    if (failAtLine >= 0 && line == failAtLine && EndsWith(file, failAtSuffix)) refuse = true;
    if (failAboveOn && size > failAbove) refuse = true;
    return refuse;
}

BlockHeader* HeaderOf(const void* p, const char* what) {
    BlockHeader* h = reinterpret_cast<BlockHeader*>(const_cast<char*>(static_cast<const char*>(p))) - 1;
    // Checked before the list or the totals are touched, so a mismatch aborts with both still
    // intact.
    if (h->magic != kLiveMagic) {
        std::fprintf(stderr, "host allocator: %s of a %s block %p\n", what,
                     h->magic == kFreedMagic ? "freed" : "foreign", p);
        std::abort();
    }
    return h;
}

// Turns the four refusal rules off; the live list, the totals and the mark are kept.
void ResetAll() {
    std::lock_guard<std::mutex> lock(memMutex);
    failNth = 0;
    failFromOn = false;
    failAtLine = -1;
    failAboveOn = false;
}
const bool registered = AddResetHook(ResetAll);
} // namespace

void* TaggedAlloc(size_t size, LONG count, const char* file, LONG line) {
    std::lock_guard<std::mutex> lock(memMutex);
    ++callCount;
    if (Refused(size, file, line)) return nullptr;
    // Keeps the sum below from wrapping round: a size near the maximum plus the header would come
    // out as a tiny request.
    if (size > size_t(-1) / 2) return nullptr;
    void* raw = std::calloc(1, sizeof(BlockHeader) + size);
    if (!raw) return nullptr;
    BlockHeader* h = static_cast<BlockHeader*>(raw);
    h->magic = kLiveMagic;
    h->line = line;
    h->serial = nextSerial++;
    h->size = size;
    h->count = count;
    h->file = file;
    h->prev = nullptr;
    h->next = liveList;
    if (liveList) liveList->prev = h;
    liveList = h;
    ++liveBlocks;
    liveBytes += size;
    if (liveBytes > peakBytes) peakBytes = liveBytes;
    return h + 1;
}

void TaggedFree(void* p) {
    if (!p) return;
    std::lock_guard<std::mutex> lock(memMutex);
    BlockHeader* h = HeaderOf(p, "free");
    // The first block has no predecessor, so the list head moves instead.
    if (h->prev) h->prev->next = h->next;
    else liveList = h->next;
    if (h->next) h->next->prev = h->prev;
    --liveBlocks;
    liveBytes -= h->size;
    h->magic = kFreedMagic;
    std::free(h);
}

LONG TaggedCount(const void* p) {
    std::lock_guard<std::mutex> lock(memMutex);
    return LONG(HeaderOf(p, "count")->count);
}

namespace test {
void FailNthAllocation(LONG k) {
    std::lock_guard<std::mutex> lock(memMutex);
    failNth = k > 0 ? k : 0;
}

void FailAllocationsFrom(LONG k) {
    std::lock_guard<std::mutex> lock(memMutex);
    failFromOn = true;
    // Zero or less counts as 1 and fails from the very next call, whereas in FailNthAllocation it
    // switches the rule off.
    failFrom = k > 0 ? k : 1;
}

void FailAllocationsAt(const char* fileSuffix, LONG line) {
    std::lock_guard<std::mutex> lock(memMutex);
    failAtSuffix = fileSuffix ? fileSuffix : "";
    failAtLine = line;
}

void FailAllocationsAbove(size_t bytes) {
    std::lock_guard<std::mutex> lock(memMutex);
    failAboveOn = true;
    failAbove = bytes;
}

void ResetAllocationFaults() { ResetAll(); }

LONG LiveBlocks() {
    std::lock_guard<std::mutex> lock(memMutex);
    return liveBlocks;
}

size_t LiveBytes() {
    std::lock_guard<std::mutex> lock(memMutex);
    return liveBytes;
}

size_t PeakBytes() {
    std::lock_guard<std::mutex> lock(memMutex);
    return peakBytes;
}

LONG AllocationCount() {
    std::lock_guard<std::mutex> lock(memMutex);
    return callCount;
}

void MarkAllocations() {
    std::lock_guard<std::mutex> lock(memMutex);
    // The next block gets exactly this serial: after a mark at 8, blocks 8 and up are reported.
    // The peak restarts from what is live now.
    markSerial = nextSerial;
    peakBytes = liveBytes;
}

std::vector<LeakedBlock> LeaksSinceMark() {
    std::lock_guard<std::mutex> lock(memMutex);
    std::vector<LeakedBlock> out;
    // New blocks enter at the head of the list, so the newest leak comes first.
    for (BlockHeader* h = liveList; h; h = h->next)
        if (h->serial >= markSerial) out.push_back({h->file ? h->file : "?", h->line, h->size});
    return out;
}
} // namespace test
} // namespace host

void* GeAlloc(size_t size, const char* file, LONG line) { return host::TaggedAlloc(size, 1, file, line); }

void GeFree(void* p) { host::TaggedFree(p); }
