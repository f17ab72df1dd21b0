// Process-heap helpers of the agent link: every failed allocation of a non-zero size throws
// CException_HRESULT(kHrOutOfMemory).
#pragma once

#include <cstddef>
#include <memory>

void* AllocateOrThrow(std::size_t size);
void* AllocateZeroedOrThrow(std::size_t size);
// A null block is allocated afresh; on failure the old block stays valid and owned by the caller.
void* ReallocateOrThrow(void* block, std::size_t size);
void Release(void* block) noexcept;

// Watches the link's heap traffic; lets tests and benchmarks prove what is allocated and freed.
class HeapObserver {
public:
    virtual void OnAllocate(void* block, std::size_t size) = 0;
    virtual void OnRelease(void* block) = 0;

protected:
    ~HeapObserver() = default;
};

// Installs an observer (or none) and answers the previous one.
HeapObserver* SetHeapObserver(HeapObserver* observer) noexcept;

struct HeapDeleter {
    void operator()(void* block) const noexcept { Release(block); }
};
template <class T>
using HeapPtr = std::unique_ptr<T, HeapDeleter>;
