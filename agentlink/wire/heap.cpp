/*
 * Wraps the platform heap so that callers get exceptions instead of null and one optional observer
 * sees the traffic. Both allocators pass their result through one check, while reallocation and
 * release notify the observer themselves. The observer pointer is a plain global shared by all of
 * them.
 */
#include "agentlink/wire/heap.h"

#include "agentlink/wire/heap_platform.h"
#include "agentlink/wire/hresults.h"

namespace {

HeapObserver* g_pHeapObserver = nullptr;

void* Allocated(void* block, std::size_t size) {
    if (!block && size != 0) throw CException_HRESULT(kHrOutOfMemory);
    if (g_pHeapObserver && block) g_pHeapObserver->OnAllocate(block, size);
    return block;
}

}  // namespace

void* AllocateOrThrow(std::size_t size) { return Allocated(PlatformAllocate(size, false), size); }

void* AllocateZeroedOrThrow(std::size_t size) { return Allocated(PlatformAllocate(size, true), size); }

void* ReallocateOrThrow(void* block, std::size_t size) {
    if (!block) return AllocateOrThrow(size);
    void* moved = PlatformReallocate(block, size);
    // Thrown before the observer hears anything, because the old block is still live.
    if (!moved) throw CException_HRESULT(kHrOutOfMemory);
    if (g_pHeapObserver) {
        // Reported as a release and a fresh allocation even when the block grew in place.
        g_pHeapObserver->OnRelease(block);
        g_pHeapObserver->OnAllocate(moved, size);
    }
    return moved;
}

void Release(void* block) noexcept {
    if (!block) return;
    if (g_pHeapObserver) g_pHeapObserver->OnRelease(block);
    PlatformRelease(block);
}

HeapObserver* SetHeapObserver(HeapObserver* observer) noexcept {
    HeapObserver* previous = g_pHeapObserver;
    g_pHeapObserver = observer;
    return previous;
}
