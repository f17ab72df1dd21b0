#include "tests/plugin/allocation_probe.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> g_liveBlocks{0};
std::atomic<bool> g_armed{false};
std::atomic<int> g_successesLeft{0};

void* Allocate(std::size_t size) {
    if (g_armed && g_successesLeft.fetch_sub(1) <= 0) return nullptr;
    void* block = std::malloc(size ? size : 1);
    if (block) ++g_liveBlocks;
    return block;
}

void Free(void* block) {
    if (!block) return;
    --g_liveBlocks;
    std::free(block);
}

void* AllocateOrThrow(std::size_t size) {
    void* block = Allocate(size);
    if (!block) throw std::bad_alloc();
    return block;
}

}  // namespace

namespace allocation_probe {

long LiveBlocks() { return g_liveBlocks; }

FailingAllocations::FailingAllocations(int successes) {
    g_successesLeft = successes;
    g_armed = true;
}

FailingAllocations::~FailingAllocations() { g_armed = false; }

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
