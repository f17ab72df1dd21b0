#include "tests/plugin/allocation_probe.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

// Every block carries a header that says whether it is live, so that a block given back twice
// is seen; kept blocks stay allocated (marked freed) until the keeping ends.
struct alignas(16) Header {
    std::uint32_t state;
    Header* nextKept;
};
constexpr std::uint32_t kLive = 0x4C697665;
constexpr std::uint32_t kFreed = 0x46726565;

std::atomic<long> g_liveBlocks{0};
std::atomic<long> g_doubleFrees{0};
std::atomic<bool> g_armed{false};
std::atomic<int> g_successesLeft{0};
std::atomic<bool> g_refused{false};
std::atomic<bool> g_keeping{false};
std::atomic_flag g_keptLock = ATOMIC_FLAG_INIT;
Header* g_kept = nullptr;

void* Allocate(std::size_t size) {
    if (g_armed && g_successesLeft.fetch_sub(1) <= 0) {
        g_refused = true;
        return nullptr;
    }
    auto* header = static_cast<Header*>(std::malloc(sizeof(Header) + (size ? size : 1)));
    if (!header) return nullptr;
    header->state = kLive;
    header->nextKept = nullptr;
    ++g_liveBlocks;
    return header + 1;
}

void Free(void* block) {
    if (!block) return;
    Header* header = static_cast<Header*>(block) - 1;
    if (header->state != kLive) {
        ++g_doubleFrees;
        return;
    }
    header->state = kFreed;
    --g_liveBlocks;
    if (!g_keeping) {
        std::free(header);
        return;
    }
    while (g_keptLock.test_and_set(std::memory_order_acquire)) {}
    header->nextKept = g_kept;
    g_kept = header;
    g_keptLock.clear(std::memory_order_release);
}

void* AllocateOrThrow(std::size_t size) {
    void* block = Allocate(size);
    if (!block) throw std::bad_alloc();
    return block;
}

}  // namespace

namespace allocation_probe {

long LiveBlocks() { return g_liveBlocks; }
long DoubleFrees() { return g_doubleFrees; }

FailingAllocations::FailingAllocations(int successes) {
    g_successesLeft = successes;
    g_refused = false;
    g_armed = true;
}

FailingAllocations::~FailingAllocations() { g_armed = false; }

bool FailingAllocations::refusedAny() const { return g_refused; }

KeepFreedBlocks::KeepFreedBlocks() { g_keeping = true; }

KeepFreedBlocks::~KeepFreedBlocks() {
    g_keeping = false;
    while (g_keptLock.test_and_set(std::memory_order_acquire)) {}
    Header* kept = g_kept;
    g_kept = nullptr;
    g_keptLock.clear(std::memory_order_release);
    while (kept) {
        Header* next = kept->nextKept;
        std::free(kept);
        kept = next;
    }
}

}  // namespace allocation_probe

void* operator new(std::size_t size) { return AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* block) noexcept { Free(block); }
void operator delete[](void* block) noexcept { Free(block); }
void operator delete(void* block, std::size_t) noexcept { Free(block); }
void operator delete[](void* block, std::size_t) noexcept { Free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Free(block); }
