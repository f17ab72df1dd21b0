// How long "NPOVAX.dll" takes to host a control and to let it go, and whether the process keeps
// anything of a thousand hosted controls: private bytes, working set, GDI and USER objects.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "fake_browser.h"
#include "test_control.h"

using fake_browser::BrowserWindow;
using fake_browser::FakeBrowser;
using fake_browser::PluginInstance;

namespace {

constexpr int kWarmUpCycles = 50;
constexpr int kCycles = 1000;
constexpr double kTargetMilliseconds = 5.0;
// Growth of private bytes below this over the cycles counts as none: the heaps keep some slack.
constexpr long long kMemorySlackBytes = 256 * 1024;

struct Sample {
    long long privateBytes = 0;
    long long pagefile = 0;
    long long workingSet = 0;
    long long heapBytes = 0;  // busy bytes of every heap of the process
    int windows = 0;          // windows of this thread, children included
    DWORD gdiObjects = 0;
    DWORD userObjects = 0;
};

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

double Milliseconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to) {
    static const double ticksPerMs = [] {
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        return double(frequency.QuadPart) / 1000.0;
    }();
    return double(to.QuadPart - from.QuadPart) / ticksPerMs;
}

LARGE_INTEGER Now() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now;
}

struct Times {
    std::vector<double> build, teardown;
};

// One hosted control from NPP_New to released; false when the control was not hosted or not
// released. The class is registered only for the cycle, so that the test control's own records
// of its instances do not pile up in the process.
bool Cycle(FakeBrowser& browser, BrowserWindow& window, const CLSID& clsid, const std::string& classid,
           Times* times) {
    fixtures::TestControlConfig config;
    config.has.objectSafety = true;
    config.propertyNames = {L"Caption"};
    fixtures::TestControlClass control(clsid, config);
    if (control.registration() != S_OK) return false;

    const LARGE_INTEGER start = Now();
    PluginInstance instance(browser, {{"classid", classid.c_str()}, {"Caption", "abc"}});
    const NPError shown = instance.SetWindow(&window.npWindow());
    const LARGE_INTEGER active = Now();
    const bool hosted = shown == NPERR_NO_ERROR && control.last() && control.last()->inPlaceActive();
    const NPError destroyed = instance.Destroy();
    const LARGE_INTEGER released = Now();
    if (times) {
        times->build.push_back(Milliseconds(start, active));
        times->teardown.push_back(Milliseconds(active, released));
    }
    return hosted && destroyed == NPERR_NO_ERROR && control.allReleased() && FakeBrowser::liveBlocks() == 0;
}

void PrintFigures(const char* phase, std::vector<double> values) {
    std::sort(values.begin(), values.end());
    double sum = 0;
    for (double v : values) sum += v;
    std::printf("  %-40s mean %7.3f ms  median %7.3f  p95 %7.3f  max %7.3f\n", phase, sum / values.size(),
                values[values.size() / 2], values[values.size() * 95 / 100], values.back());
}

double Mean(const std::vector<double>& values) {
    double sum = 0;
    for (double v : values) sum += v;
    return sum / values.size();
}

}  // namespace

int main() {
    FakeBrowser browser("NPOVAX.dll");
    if (!browser.started()) {
        std::printf("container_bench: NPOVAX.dll did not start\n");
        return 1;
    }
    BrowserWindow window;
    const CLSID clsid = fixtures::TestControlClsid(60);
    const std::string classid = fixtures::PageClassId(clsid);

    for (int i = 0; i < kWarmUpCycles; ++i)
        if (!Cycle(browser, window, clsid, classid, nullptr)) {
            std::printf("container_bench: the test control was not hosted and released\n");
            return 1;
        }

    const Sample first = TakeSample();
    std::vector<Sample> checkpoints;
    Times times;
    for (int i = 1; i <= kCycles; ++i) {
        if (!Cycle(browser, window, clsid, classid, &times)) {
            std::printf("container_bench: cycle %d did not host and release the test control\n", i);
            return 1;
        }
        if (i % 250 == 0) checkpoints.push_back(TakeSample());
    }
    const Sample& last = checkpoints.back();

    std::printf("container_bench: %d cycles of the test control in a 320x200 browser window "
                "(after %d warm-up cycles)\n",
                kCycles, kWarmUpCycles);
    PrintFigures("NPP_New to control active in place", times.build);
    PrintFigures("NPP_Destroy to everything released", times.teardown);
    const double perInstance = Mean(times.build) + Mean(times.teardown);
    std::printf("  per instance (build + teardown, mean)   %7.3f ms   target < %.0f ms: %s\n", perInstance,
                kTargetMilliseconds, perInstance < kTargetMilliseconds ? "met" : "NOT met");

    std::printf("  %-6s %13s %13s %13s %13s %6s %6s %8s\n", "cycle", "private bytes", "pagefile",
                "working set", "heap in use", "GDI", "USER", "windows");
    auto print = [](int cycle, const Sample& s) {
        std::printf("  %-6d %13lld %13lld %13lld %13lld %6lu %6lu %8d\n", cycle, s.privateBytes, s.pagefile,
                    s.workingSet, s.heapBytes, s.gdiObjects, s.userObjects, s.windows);
    };
    print(0, first);
    for (size_t i = 0; i < checkpoints.size(); ++i) print(int(i + 1) * 250, checkpoints[i]);
    const long long privateGrowth = last.privateBytes - first.privateBytes;
    const long long pagefileGrowth = last.pagefile - first.pagefile;
    const long long heapGrowth = last.heapBytes - first.heapBytes;
    const long gdiGrowth = long(last.gdiObjects) - long(first.gdiObjects);
    const long userGrowth = long(last.userObjects) - long(first.userObjects);
    const int windowGrowth = last.windows - first.windows;
    std::printf("  growth over %d cycles: private %+lld, pagefile %+lld, working set %+lld, heap %+lld, "
                "GDI %+ld, USER %+ld, windows %+d\n",
                kCycles, privateGrowth, pagefileGrowth, last.workingSet - first.workingSet, heapGrowth,
                gdiGrowth, userGrowth, windowGrowth);
    if (first.privateBytes == 0)
        std::printf("  private bytes are not reported on this platform: pagefile and heap stand in\n");
    if (first.gdiObjects == 0 && first.userObjects == 0)
        std::printf("  GetGuiResources reports no objects on this platform: windows stand in for USER, "
                    "GDI unmeasured\n");
    const bool noGrowth = privateGrowth < kMemorySlackBytes && pagefileGrowth < kMemorySlackBytes &&
                          heapGrowth < kMemorySlackBytes && gdiGrowth <= 0 && userGrowth <= 0 &&
                          windowGrowth <= 0;
    std::printf("  no growth (memory within %lld KiB, GDI, USER and windows not above the start): %s\n",
                kMemorySlackBytes / 1024, noGrowth ? "met" : "NOT met");
    return 0;
}
