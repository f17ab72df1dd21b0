// The host build of the portable core keeps its records on the C heap.
#include "agentlink/wire/heap_platform.h"

#include <cstdlib>

void* PlatformAllocate(std::size_t size, bool zeroed) {
    // A zero-size request still answers a block of its own, as the process heap does.
    std::size_t bytes = size ? size : 1;
    return zeroed ? std::calloc(1, bytes) : std::malloc(bytes);
}

void* PlatformReallocate(void* block, std::size_t size) { return std::realloc(block, size ? size : 1); }

void PlatformRelease(void* block) { std::free(block); }
