#include "process_sample.h"

#include <psapi.h>

#include <algorithm>
#include <cstdio>

namespace bench {
namespace {

// Platforms that report no private bytes or GUI objects still show the heaps and the windows.
long long BusyHeapBytes() {
    HANDLE heaps[64];
    const DWORD count = std::min<DWORD>(GetProcessHeaps(64, heaps), 64);
    long long busy = 0;
    for (DWORD i = 0; i < count; ++i) {
        if (!HeapLock(heaps[i])) continue;
        PROCESS_HEAP_ENTRY entry = {};
        while (HeapWalk(heaps[i], &entry))
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) busy += entry.cbData;
        HeapUnlock(heaps[i]);
    }
    return busy;
}

BOOL CALLBACK CountWindow(HWND window, LPARAM count) {
    ++*reinterpret_cast<int*>(count);
    EnumChildWindows(window, CountWindow, count);
    return TRUE;
}

}  // namespace

Sample TakeSample() {
    Sample sample;
    PROCESS_MEMORY_COUNTERS_EX counters = {};
    counters.cb = sizeof counters;
    if (GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                             sizeof counters)) {
        sample.privateBytes = static_cast<long long>(counters.PrivateUsage);
        sample.pagefile = static_cast<long long>(counters.PagefileUsage);
        sample.workingSet = static_cast<long long>(counters.WorkingSetSize);
    }
    sample.heapBytes = BusyHeapBytes();
    EnumThreadWindows(GetCurrentThreadId(), CountWindow, reinterpret_cast<LPARAM>(&sample.windows));
    sample.gdiObjects = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    sample.userObjects = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    return sample;
}

void PrintGrowth(const Sample& first, const std::vector<Sample>& checkpoints, int every,
                 long long memorySlackBytes) {
    std::printf("  %-6s %13s %13s %13s %13s %6s %6s %8s\n", "cycle", "private bytes", "pagefile",
                "working set", "heap in use", "GDI", "USER", "windows");
    auto print = [](int cycle, const Sample& s) {
        std::printf("  %-6d %13lld %13lld %13lld %13lld %6lu %6lu %8d\n", cycle, s.privateBytes, s.pagefile,
                    s.workingSet, s.heapBytes, s.gdiObjects, s.userObjects, s.windows);
    };
    print(0, first);
    for (size_t i = 0; i < checkpoints.size(); ++i) print(int(i + 1) * every, checkpoints[i]);
    const Sample& last = checkpoints.back();
    const long long privateGrowth = last.privateBytes - first.privateBytes;
    const long long pagefileGrowth = last.pagefile - first.pagefile;
    const long long heapGrowth = last.heapBytes - first.heapBytes;
    const long gdiGrowth = long(last.gdiObjects) - long(first.gdiObjects);
    const long userGrowth = long(last.userObjects) - long(first.userObjects);
    const int windowGrowth = last.windows - first.windows;
    std::printf("  growth over %d cycles: private %+lld, pagefile %+lld, working set %+lld, heap %+lld, "
                "GDI %+ld, USER %+ld, windows %+d\n",
                int(checkpoints.size()) * every, privateGrowth, pagefileGrowth,
                last.workingSet - first.workingSet, heapGrowth, gdiGrowth, userGrowth, windowGrowth);
    if (first.privateBytes == 0)
        std::printf("  private bytes are not reported on this platform: pagefile and heap stand in\n");
    if (first.gdiObjects == 0 && first.userObjects == 0)
        std::printf("  GetGuiResources reports no objects on this platform: windows stand in for USER, "
                    "GDI unmeasured\n");
    const bool noGrowth = privateGrowth < memorySlackBytes && pagefileGrowth < memorySlackBytes &&
                          heapGrowth < memorySlackBytes && gdiGrowth <= 0 && userGrowth <= 0 &&
                          windowGrowth <= 0;
    std::printf("  no growth (memory within %lld KiB, GDI, USER and windows not above the start): %s\n",
                memorySlackBytes / 1024, noGrowth ? "met" : "not met");
}

}  // namespace bench
