// A host loads and unloads a library again and again: browsers when a plug-in's last instance
// ends, the plug-in the controls' module when the browser shuts it down, containers with
// CoFreeUnusedLibraries. After a warm-up, the process holds no more handles, TLS slots or heap
// than before the cycles.
#include <gtest/gtest.h>

#include "case_name.h"
#include "framework/core/handles.h"
#include "tests/fixtures/fake_browser.h"
#include "tests/unload/link_page.h"
#include "tests/unload/process_resources.h"
#include "tests/unload/runtime_probe.h"

namespace {

constexpr int kWarmUpCycles = 10;
constexpr int kCycles = 400;
// Ten bytes a cycle at most: a block kept per load, however small, shows over the cycles.
constexpr long long kHeapAllowance = 4000;

// A browser starts the plug-in (NP_GetEntryPoints, NP_Initialize) and ends it (NP_Shutdown)
// between loading and freeing the library.
bool BrowserStartsAndEndsPlugin() {
    fake_browser::FakeBrowser browser("NPOVAX.dll");
    return browser.started() && browser.Shutdown() == NPERR_NO_ERROR;
}

// A browser shows a page of links, leaves it and shuts the plug-in down, which lets the links'
// module go: both libraries are loaded and freed in every cycle.
bool BrowserShowsLinkPageAndShutsPluginDown() {
    // A browser's process keeps OLE Automation loaded; Wine's oleaut32 does not give back the
    // strings and type libraries it caches when it is itself unloaded.
    static const LoadedModule automation(LoadLibraryA("oleaut32.dll"));
    static unload_test::LinkPage page(2);  // the browser's windows outlive its plug-ins
    fake_browser::FakeBrowser browser("NPOVAX.dll");
    const bool shown = browser.started() && page.ShowAndLeave(browser);
    const bool ended = browser.Shutdown() == NPERR_NO_ERROR;
    return shown && ended && !unload_test::ControlModuleLoaded();
}

bool ControlServerLoadedAndFreed() {
    HMODULE module = LoadLibraryA("TRESSEL.OCX");
    return module && FreeLibrary(module);
}

// A thread of the host that called into the library and is still running when it unloads.
struct HostCaller {
    ProbeCatchHereProc catchHere;
    HANDLE called;
    HANDLE release;
    int tally;

    static DWORD WINAPI Run(void* parameter) {
        HostCaller& caller = *static_cast<HostCaller*>(parameter);
        caller.tally = caller.catchHere(3);
        SetEvent(caller.called);
        WaitForSingleObject(caller.release, INFINITE);
        return 0;
    }
};

// The probe throws and keeps thread-local values on its own threads, which end, and on a host
// thread, which outlives the library.
bool ProbeUsedOnThreadsThatEndAndOutliveIt() {
    HMODULE module = LoadLibraryA("unload_runtime_probe.dll");
    if (!module) return false;
    auto catchOnThreads = reinterpret_cast<ProbeCatchOnThreadsProc>(
        reinterpret_cast<void*>(GetProcAddress(module, "ProbeCatchOnThreads")));
    HostCaller caller{reinterpret_cast<ProbeCatchHereProc>(
                          reinterpret_cast<void*>(GetProcAddress(module, "ProbeCatchHere"))),
                      CreateEventA(nullptr, TRUE, FALSE, nullptr),
                      CreateEventA(nullptr, TRUE, FALSE, nullptr), 0};
    HANDLE thread = CreateThread(nullptr, 0, HostCaller::Run, &caller, 0, nullptr);
    WaitForSingleObject(caller.called, INFINITE);
    const bool answered = caller.tally == 3 && catchOnThreads(4, 3) == 4;
    const bool freed = FreeLibrary(module);
    SetEvent(caller.release);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    CloseHandle(caller.called);
    CloseHandle(caller.release);
    return answered && freed;
}

struct CycleCase {
    const char* name;
    bool (*cycle)();  // one load, use and unload; whether every step succeeded
};

void PrintTo(const CycleCase& c, std::ostream* out) { *out << c.name; }

class LibraryCycles : public testing::TestWithParam<CycleCase> {};

TEST_P(LibraryCycles, LeaveNoHandleTlsSlotOrHeapBlockBehind) {
    const CycleCase& c = GetParam();
    for (int i = 0; i < kWarmUpCycles; ++i) ASSERT_TRUE(c.cycle()) << "warm-up cycle " << i;
    const unload_test::Resources before = unload_test::Measure();
    int failed = 0;
    for (int i = 0; i < kCycles; ++i)
        if (!c.cycle()) ++failed;
    const unload_test::Resources after = unload_test::Measure();

    EXPECT_EQ(failed, 0);
    EXPECT_EQ(after.handles, before.handles) << "handles " << before.handles << " -> " << after.handles;
    EXPECT_EQ(after.nextTlsSlot, before.nextTlsSlot);
    const long long growth =
        static_cast<long long>(after.heapBytes) - static_cast<long long>(before.heapBytes);
    EXPECT_LE(growth, kHeapAllowance) << "heap grew by " << growth << " bytes over " << kCycles << " cycles";
}

INSTANTIATE_TEST_SUITE_P(
    Unload, LibraryCycles,
    testing::Values(CycleCase{"PluginStartedAndShutDownByABrowser", BrowserStartsAndEndsPlugin},
                    CycleCase{"PageOfLinksLeftAndPluginShutDown", BrowserShowsLinkPageAndShutsPluginDown},
                    CycleCase{"ControlServerLoadedAndFreed", ControlServerLoadedAndFreed},
                    CycleCase{"LibraryThatThrewOnThreadsThatEndAndOutliveIt",
                              ProbeUsedOnThreadsThatEndAndOutliveIt}),
    support::CaseName());

}  // namespace
