// The heap primitives under the link's helpers: the process heap on Windows, the C heap on
// the host build.  Each answers null on failure.
#pragma once

#include <cstddef>

void* PlatformAllocate(std::size_t size, bool zeroed);
void* PlatformReallocate(void* block, std::size_t size);
void PlatformRelease(void* block);
