// How long the test form control takes from creation to active in place with its initial update
// run, and to be let go, in "NPOVAX.dll" through the fake browser and in Wine's atl host window in
// the same process and the same browser window; their ratio; where NPOVAX.dll's time goes, from
// its stage clock; and whether the process keeps anything of a thousand forms in each host.
#include <windows.h>
#include <ole2.h>

#include <cstdio>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "container/stage_clock.h"
#include "fake_browser.h"
#include "form_test_ids.h"
#include "framework/core/handles.h"
#include "messages.h"
#include "process_sample.h"
#include "safe_for_initializing_mark.h"
#include "test_control.h"

using fake_browser::BrowserWindow;
using fake_browser::FakeBrowser;
using fake_browser::PluginInstance;
using support::PumpMessages;
using namespace bench;
using namespace form_test;

namespace {

constexpr int kWarmUpCycles = 50;
constexpr int kCycles = 1000;
constexpr int kSampleEvery = 250;
constexpr long long kMemorySlackBytes = 256 * 1024;
constexpr double kTargetRatio = 1.0;
constexpr double kAimRatio = 0.7;
constexpr RECT kPosition{0, 0, 320, 200};

// The test module loaded and registered by its own DllRegisterServer; unregistered at the end.
class FormModule {
public:
    FormModule() : module_(LoadLibraryA(kModuleFile)) {
        registered_ = module_ && Call("DllRegisterServer") == S_OK;
        record_ = module_ ? reinterpret_cast<RecordFunction*>(
                                reinterpret_cast<void*>(GetProcAddress(module_, "FormTestRecord")))
                          : nullptr;
    }
    ~FormModule() {
        if (registered_) Call("DllUnregisterServer");
        if (module_) FreeLibrary(module_);
    }
    FormModule(const FormModule&) = delete;
    FormModule& operator=(const FormModule&) = delete;
    bool ready() const { return registered_ && record_; }
    const Record& record() const { return *record_(); }

private:
    HRESULT Call(const char* entry) const {
        auto function = reinterpret_cast<HRESULT(STDAPICALLTYPE*)()>(
            reinterpret_cast<void*>(GetProcAddress(module_, entry)));
        return function ? function() : E_NOTIMPL;
    }
    HMODULE module_;
    bool registered_ = false;
    RecordFunction* record_ = nullptr;
};

// Wine's atl with its control-hosting window class registered.
class AtlHost {
public:
    AtlHost() : atl_(LoadLibraryA("atl.dll")) {
        auto init = reinterpret_cast<BOOL(WINAPI*)()>(
            reinterpret_cast<void*>(atl_ ? GetProcAddress(atl_, "AtlAxWinInit") : nullptr));
        ready_ = init && init();
    }
    ~AtlHost() {
        if (atl_) FreeLibrary(atl_);
    }
    AtlHost(const AtlHost&) = delete;
    AtlHost& operator=(const AtlHost&) = delete;
    bool ready() const { return ready_; }
    HWND Host(const wchar_t* clsid, HWND parent) const {
        return CreateWindowExW(0, L"AtlAxWin", clsid, WS_CHILD | WS_VISIBLE, kPosition.left, kPosition.top,
                               kPosition.right - kPosition.left, kPosition.bottom - kPosition.top, parent,
                               nullptr, atl_, nullptr);
    }

private:
    HMODULE atl_;
    bool ready_ = false;
};

// NPOVAX.dll's stage clock: a mapping of this process, named in the environment before the
// library loads and read after the cycles.
class StageClock {
public:
    StageClock() : name_("form_bench stages " + std::to_string(GetCurrentProcessId())) {
        mapping_.reset(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                          sizeof(StageTotals), name_.c_str()));
        if (mapping_) view_.reset(MapViewOfFile(mapping_.get(), FILE_MAP_WRITE, 0, 0, sizeof(StageTotals)));
        ready_ = view_ && SetEnvironmentVariableA(kStageClockVariable, name_.c_str());
    }
    ~StageClock() { SetEnvironmentVariableA(kStageClockVariable, nullptr); }
    StageClock(const StageClock&) = delete;
    StageClock& operator=(const StageClock&) = delete;
    bool ready() const { return ready_; }
    const StageTotals& totals() const { return *static_cast<const StageTotals*>(view_.get()); }

private:
    std::string name_;
    KernelHandle mapping_;
    MappedView view_;
    bool ready_ = false;
};

constexpr const char* kStageNames[] = {
    "container objects (document, frame, view)",
    "safety category check",
    "CoCreateInstance",
    "property-bag load",
    "in-place activation (the form's window)",
    "repaint of the browser window",
    "item deleted (control closed, released)",
    "view window destroyed",
};
static_assert(std::size(kStageNames) == size_t(Stage::count), "one name per stage");

// Each stage's mean per call over every cycle, warm-up included, and its calls per cycle.
void PrintStages(const StageTotals& totals, int cycles) {
    std::printf("form_bench: NPOVAX.dll's stages, from its stage clock\n");
    const LARGE_INTEGER zero{};
    LARGE_INTEGER tick{};
    tick.QuadPart = 1;
    const double msPerTick = Milliseconds(zero, tick);
    for (int stage = 0; stage < int(Stage::count); ++stage) {
        const LONG calls = totals.calls[stage];
        std::printf("  %-44s mean %7.3f ms  calls per cycle %.2f\n", kStageNames[stage],
                    calls ? double(totals.ticks[stage]) * msPerTick / calls : 0.0, double(calls) / cycles);
    }
}

// The phases of one cycle in milliseconds, in the order the host runs them.
using Phases = std::vector<double>;

struct Host {
    const char* name;
    std::vector<const char*> phaseNames;  // the last one is the teardown
    std::function<bool(Phases*)> cycle;   // false when the form was not made, updated or released
    std::vector<Phases> times;
};

// Our container: NPP_New, NPP_SetWindow, then the queued messages until the initial update ran.
bool BrowserCycle(const FormModule& module, FakeBrowser& browser, BrowserWindow& window,
                  const std::string& classid, Phases* phases) {
    const LONG updates = module.record().initialUpdates;
    window.ClearMessages();  // the browser's paint log keeps its storage: no growth of its own
    const LARGE_INTEGER start = Now();
    PluginInstance instance(browser, {{"classid", classid.c_str()}, {"QueryString", "bench"}});
    const LARGE_INTEGER created = Now();
    // The call alone: the fake browser's own SetWindow pumps the queue as well.
    const NPError shown = browser.plugin().setwindow(instance.npp(), &window.npWindow());
    const LARGE_INTEGER placed = Now();
    PumpMessages();
    const LARGE_INTEGER updated = Now();
    const bool made = instance.newResult() == NPERR_NO_ERROR && shown == NPERR_NO_ERROR &&
                      module.record().initialUpdates == updates + 1 && module.record().liveControls == 1;
    const NPError destroyed = instance.Destroy();
    PumpMessages();
    const LARGE_INTEGER released = Now();
    if (phases)
        *phases = {Milliseconds(start, created), Milliseconds(created, placed), Milliseconds(placed, updated),
                   Milliseconds(start, updated), Milliseconds(updated, released)};
    return made && destroyed == NPERR_NO_ERROR && module.record().liveControls == 0 &&
           FakeBrowser::liveBlocks() == 0;
}

// Wine's atl: the AtlAxWin window made with the class's text, then its queued messages.
bool AtlCycle(const FormModule& module, const AtlHost& atl, HWND parent, const wchar_t* clsid,
              Phases* phases) {
    const LONG updates = module.record().initialUpdates;
    const LARGE_INTEGER start = Now();
    HWND host = atl.Host(clsid, parent);
    const LARGE_INTEGER created = Now();
    PumpMessages();
    const LARGE_INTEGER updated = Now();
    const bool made =
        host && module.record().initialUpdates == updates + 1 && module.record().liveControls == 1;
    if (host) DestroyWindow(host);
    PumpMessages();
    const LARGE_INTEGER released = Now();
    if (phases)
        *phases = {Milliseconds(start, created), Milliseconds(created, updated), Milliseconds(start, updated),
                   Milliseconds(updated, released)};
    return made && module.record().liveControls == 0;
}

std::vector<double> Column(const std::vector<Phases>& times, size_t phase) {
    std::vector<double> column;
    for (const Phases& p : times) column.push_back(p[phase]);
    return column;
}

// Active with initial update, then teardown: the last two phases.
double CycleTime(const Phases& phases) { return phases[phases.size() - 2] + phases[phases.size() - 1]; }

double PerCycle(const Host& host) {
    std::vector<double> cycles;
    for (const Phases& p : host.times) cycles.push_back(CycleTime(p));
    return Mean(cycles);
}

// The hosts in turn, cycle by cycle, so that a change in the machine's load falls on both alike;
// ours over theirs per cycle, or 0 when a cycle failed.
double PairedRatio(Host& ours, Host& theirs) {
    Phases mine(ours.phaseNames.size()), atl(theirs.phaseNames.size());
    std::vector<double> ourCycles, theirCycles;
    for (int i = 1; i <= kCycles; ++i) {
        if (!ours.cycle(&mine) || !theirs.cycle(&atl)) {
            std::printf("form_bench: paired cycle %d did not make, update and release the form\n", i);
            return 0;
        }
        ourCycles.push_back(CycleTime(mine));
        theirCycles.push_back(CycleTime(atl));
    }
    std::printf(
        "form_bench: %d paired cycles, one in each host in turn: per cycle %.3f ms in %s, %.3f ms in %s\n",
        kCycles, Mean(ourCycles), ours.name, Mean(theirCycles), theirs.name);
    return Mean(ourCycles) / Mean(theirCycles);
}

// Warm-up, then the cycles with a sample every kSampleEvery; false when a cycle failed. The
// figures' storage is made before the first sample, so that the heap shows only the hosts.
bool Run(Host& host) {
    host.times.assign(kCycles, Phases(host.phaseNames.size()));
    for (int i = 0; i < kWarmUpCycles; ++i)
        if (!host.cycle(nullptr)) {
            std::printf("form_bench: %s: a warm-up cycle did not make, update and release the form\n",
                        host.name);
            return false;
        }
    const Sample first = TakeSample();
    std::vector<Sample> checkpoints;
    for (int i = 1; i <= kCycles; ++i) {
        if (!host.cycle(&host.times[i - 1])) {
            std::printf("form_bench: %s: cycle %d did not make, update and release the form\n", host.name, i);
            return false;
        }
        if (i % kSampleEvery == 0) checkpoints.push_back(TakeSample());
    }
    std::printf("form_bench: %s, %d cycles of the sizable test form in a 320x200 browser window "
                "(after %d warm-up cycles)\n",
                host.name, kCycles, kWarmUpCycles);
    for (size_t phase = 0; phase < host.phaseNames.size(); ++phase)
        PrintFigures(host.phaseNames[phase], Column(host.times, phase));
    std::printf("  per cycle (active with initial update + teardown, mean) %7.3f ms\n", PerCycle(host));
    PrintGrowth(first, checkpoints, kSampleEvery, kMemorySlackBytes);
    return true;
}

}  // namespace

int main() {
    if (FAILED(OleInitialize(nullptr))) {
        std::printf("form_bench: OLE did not start\n");
        return 1;
    }
    int result = 1;
    {
        StageClock stages;  // before the browser loads NPOVAX.dll
        FormModule module;
        fixtures::SafeForInitializingMark mark(kSizableClsid);
        FakeBrowser browser("NPOVAX.dll");
        AtlHost atl;
        BrowserWindow window;
        if (!module.ready() || mark.result() != S_OK)
            std::printf("form_bench: %s did not register its forms\n", kModuleFile);
        else if (!browser.started())
            std::printf("form_bench: NPOVAX.dll did not start\n");
        else if (!atl.ready())
            std::printf("form_bench: atl.dll has no AtlAxWinInit\n");
        else if (!stages.ready())
            std::printf("form_bench: NPOVAX.dll's stage clock could not be set up\n");
        else {
            const std::string classid = fixtures::PageClassId(kSizableClsid);
            wchar_t clsidText[40] = {};
            StringFromGUID2(kSizableClsid, clsidText, 40);
            Host ours{"NPOVAX.dll through the fake browser",
                      {"NPP_New", "NPP_SetWindow", "queued messages to initial update",
                       "NPP_New to active with initial update", "NPP_Destroy to released"},
                      [&](Phases* p) { return BrowserCycle(module, browser, window, classid, p); },
                      {}};
            Host theirs{"Wine's atl host window",
                        {"AtlAxWin created", "queued messages to initial update",
                         "creation to active with initial update", "DestroyWindow to released"},
                        [&](Phases* p) { return AtlCycle(module, atl, window.handle(), clsidText, p); },
                        {}};
            if (Run(ours) && Run(theirs)) {
                PrintStages(stages.totals(), kWarmUpCycles + kCycles);
                const double separate = PerCycle(ours) / PerCycle(theirs);
                const double ratio = PairedRatio(ours, theirs);
                if (ratio > 0) {
                    std::printf(
                        "form_bench: ours / atl per cycle %.3f in paired cycles, %.3f in the separate runs "
                        "(target <= %.1f: %s; aim %.1f: %s)\n",
                        ratio, separate, kTargetRatio, ratio <= kTargetRatio ? "met" : "NOT met", kAimRatio,
                        ratio <= kAimRatio ? "met" : "NOT met");
                    result = browser.Shutdown() == NPERR_NO_ERROR ? 0 : 1;
                }
            }
        }
    }
    OleUninitialize();
    return result;
}
