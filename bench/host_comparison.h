// What the hosting benchmarks share: one control hosted by "NPOVAX.dll" through the fake browser
// and by Wine's atl host window in the same browser window of one process, the two hosts taking
// turns cycle by cycle (which host goes first alternates from pair to pair), both doing the same
// work: the same properties (a bag of the page's attributes for ours, the stream the control
// saves from them for atl's), the control's module kept loaded and its class objects held on
// both sides (KeptModule). Per cycle: creation to active in place, the queued messages (a
// form's initial update, the first paint), teardown to released, and NPOVAX.dll's stage clock
// read around our cycle. Figures are medians with their spread (p25-p75); the ratio ours / atl
// is the median of the per-pair ratios of whole cycles.
#pragma once

#include <windows.h>
#include <objidl.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "container/stage_clock.h"
#include "fake_browser.h"
#include "figures.h"
#include "framework/core/comptr.h"
#include "framework/core/handles.h"
#include "tests/fixtures/atl_host.h"

namespace bench {

// NPOVAX.dll's stage clock: a mapping of this process named in the environment; make it before
// the browser loads the library.
class StageClock {
public:
    StageClock();
    ~StageClock();
    StageClock(const StageClock&) = delete;
    StageClock& operator=(const StageClock&) = delete;
    bool ready() const { return ready_; }
    StageTotals Read() const { return *static_cast<const StageTotals*>(view_.get()); }

private:
    std::string name_;
    KernelHandle mapping_;
    MappedView view_;
    bool ready_ = false;
};

// A control module loaded, with the class objects of the given classes held while the object
// lives: no host loads the module again, and NPOVAX.dll's release of unused libraries leaves
// COM's record of it in place for atl's next creation as well.
class KeptModule {
public:
    KeptModule(const char* fileName, std::initializer_list<CLSID> classes);
    bool ready() const { return ready_; }
    // Lets the class objects go; true when the module then has no object left (DllCanUnloadNow).
    bool ReleaseAndCheckEmpty();

private:
    LoadedModule module_;
    std::vector<ComPtr<IClassFactory>> factories_;
    bool ready_ = false;
};

// The control the hosts take turns at.
struct HostedControl {
    const char* name;
    CLSID clsid;
    fake_browser::Attributes properties;  // the page's attributes besides "classid"
    // Whether the control is active in place under the browser's window, after the queued messages.
    std::function<bool(HWND browserWindow)> active;
    // Around each cycle of either host, outside its timing (a test control's class registration,
    // for example); false when the cycle cannot run.
    std::function<bool()> beforeCycle = [] { return true; };
    // After the teardown: whether the control is gone (its windows are checked apart).
    std::function<bool()> released = [] { return true; };
    std::function<void()> afterCycle = [] {};
};

// One host's phases, in milliseconds, one figure per cycle.
struct HostPhases {
    std::vector<double> creation, queued, teardown, cycle;
    void Reserve(int cycles);
    // From the cycle's start to the control active in place, to the queued messages run, to the
    // control released.
    void Add(const LARGE_INTEGER& start, const LARGE_INTEGER& created, const LARGE_INTEGER& settled,
             const LARGE_INTEGER& released);
};

// The figures of one control in both hosts; the pair's n-th cycles ran side by side.
struct Comparison {
    HostPhases ours, atl;
    std::vector<std::vector<double>> stages;     // per stage, per cycle of ours
    std::vector<long> stageCalls;                // per stage, calls in one cycle of ours
    std::vector<double> creationRest;            // NPP_New and NPP_SetWindow outside their stages
    std::vector<double> teardownRest;            // NPP_Destroy and its messages outside their stages
    int ourWindowsMade = 0, atlWindowsMade = 0;  // in one cycle, counted apart from the timed ones
};

class HostPair {
public:
    HostPair(fake_browser::FakeBrowser& browser, fake_browser::BrowserWindow& window, const StageClock& clock,
             const fixtures::AtlHost& atl);

    // warmUp pairs, then `pairs` pairs; false (with a line printed) when a cycle did not host or
    // release the control. sampleEvery > 0 takes a process sample every so many pairs and prints
    // the growth against memorySlackBytes.
    bool Compare(const HostedControl& control, int warmUp, int pairs, Comparison& figures, int sampleEvery,
                 long long memorySlackBytes);

private:
    // The control's state as a stream, saved by the control after loading the page's attributes.
    HRESULT SaveState(const HostedControl& control);
    bool Pair(const HostedControl& control, bool oursFirst, Comparison* figures);
    bool OurCycle(const HostedControl& control, Comparison* figures);
    bool AtlCycle(const HostedControl& control, Comparison* figures);

    fake_browser::FakeBrowser& browser_;
    fake_browser::BrowserWindow& window_;
    const StageClock& clock_;
    const fixtures::AtlHost& atl_;
    HMODULE atlModule_;  // the instance AtlAxWin windows are made with
    ComPtr<IStream> state_;
};

// The figures of one control: each host's phases, NPOVAX.dll's stages with what lies outside
// them, and the ratio against its target and aim.
void PrintComparison(const HostedControl& control, const Comparison& figures, double target, double aim);

}  // namespace bench
