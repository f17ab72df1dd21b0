// The link's records live on the process heap of the process that loaded the module.
#include "agentlink/wire/heap_platform.h"

#include <windows.h>

void* PlatformAllocate(std::size_t size, bool zeroed) {
    return HeapAlloc(GetProcessHeap(), zeroed ? HEAP_ZERO_MEMORY : 0, size);
}

void* PlatformReallocate(void* block, std::size_t size) {
    return HeapReAlloc(GetProcessHeap(), 0, block, size);
}

void PlatformRelease(void* block) { HeapFree(GetProcessHeap(), 0, block); }
