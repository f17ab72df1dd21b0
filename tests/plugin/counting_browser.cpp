/*
 * Lends plug-in code a browser table whose memory callbacks pass through to malloc and free while
 * two global counters keep track. The counters are shared by the whole test program, so tests
 * reset them first.
 */
#include "tests/plugin/counting_browser.h"

#include <cstdlib>

namespace counting_browser {
namespace {

long g_liveBlocks = 0;
long g_frees = 0;

void* CountingAlloc(uint32_t size) {
    ++g_liveBlocks;
    return std::malloc(size);
}

void CountingFree(void* block) {
    --g_liveBlocks;
    ++g_frees;
    std::free(block);
}

}  // namespace

NPNetscapeFuncs Table() {
    NPNetscapeFuncs table = {};
    table.size = sizeof(table);
    table.version = 0x0009;
    table.memalloc = CountingAlloc;
    table.memfree = CountingFree;
    return table;
}

long LiveBlocks() { return g_liveBlocks; }
long Frees() { return g_frees; }
// Blocks still held at a reset push the live count below zero when they are freed later.
void ResetCounts() { g_liveBlocks = g_frees = 0; }

}  // namespace counting_browser
