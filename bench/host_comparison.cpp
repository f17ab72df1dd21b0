#include "host_comparison.h"

#include <ocidl.h>

#include <cstdio>
#include <iterator>
#include <map>

#include "messages.h"
#include "process_sample.h"
#include "test_control.h"
#include "test_site.h"

using fake_browser::PluginInstance;
using support::PumpMessages;

namespace bench {
namespace {

constexpr RECT kPosition{0, 0, 320, 200};

// Each stage of the clock, what it holds, and whether it runs in NPP_SetWindow or in the teardown.
struct StageName {
    const char* label;
    bool inCreation;
};
constexpr StageName kStageNames[] = {
    {"container objects: document, frame, view window", true},
    {"safety check: category \"safe for initialising\"", true},
    {"CoCreateInstance of the control", true},
    {"state load: IPersistPropertyBag::Load", true},
    {"in-place activation: DoVerb, the control's windows", true},
    {"repaint of the browser window (no children)", true},
    {"item deleted: control closed and released", false},
    {"view window destroyed", false},
};
static_assert(std::size(kStageNames) == size_t(Stage::count), "one name per stage");

// Windows made on this thread while a counter lives (a CBT hook: only around an untimed cycle).
class WindowCounter {
public:
    WindowCounter() {
        count_ = 0;
        hook_ = SetWindowsHookExA(WH_CBT, Hook, nullptr, GetCurrentThreadId());
    }
    ~WindowCounter() {
        if (hook_) UnhookWindowsHookEx(hook_);
    }
    WindowCounter(const WindowCounter&) = delete;
    WindowCounter& operator=(const WindowCounter&) = delete;
    int count() const { return hook_ ? count_ : -1; }

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
        if (code == HCBT_CREATEWND) ++count_;
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static inline int count_ = 0;
    HHOOK hook_ = nullptr;
};

std::wstring Widened(const char* text) {
    wchar_t wide[512] = {};
    MultiByteToWideChar(CP_ACP, 0, text, -1, wide, int(std::size(wide)));
    return wide;
}

BOOL CALLBACK CountDescendant(HWND, LPARAM count) {
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

int Descendants(HWND window) {
    int count = 0;
    EnumChildWindows(window, CountDescendant, reinterpret_cast<LPARAM>(&count));
    return count;
}

}  // namespace

void HostPhases::Reserve(int cycles) {
    for (auto* phase : {&creation, &queued, &teardown, &cycle}) phase->reserve(cycles);
}

void HostPhases::Add(const LARGE_INTEGER& start, const LARGE_INTEGER& created, const LARGE_INTEGER& settled,
                     const LARGE_INTEGER& released) {
    creation.push_back(Milliseconds(start, created));
    queued.push_back(Milliseconds(created, settled));
    teardown.push_back(Milliseconds(settled, released));
    cycle.push_back(Milliseconds(start, released));
}

StageClock::StageClock() : name_("NPOVAX stage clock " + std::to_string(GetCurrentProcessId())) {
    mapping_.reset(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(StageTotals),
                                      name_.c_str()));
    if (mapping_) view_.reset(MapViewOfFile(mapping_.get(), FILE_MAP_WRITE, 0, 0, sizeof(StageTotals)));
    ready_ = view_ && SetEnvironmentVariableA(kStageClockVariable, name_.c_str());
}

StageClock::~StageClock() { SetEnvironmentVariableA(kStageClockVariable, nullptr); }

KeptModule::KeptModule(const char* fileName, std::initializer_list<CLSID> classes)
    : module_(LoadLibraryA(fileName)) {
    for (const CLSID& clsid : classes) {
        ComPtr<IClassFactory> factory;
        if (SUCCEEDED(CoGetClassObject(clsid, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                                       factory.put_void())))
            factories_.push_back(factory);
    }
    ready_ = module_ && factories_.size() == classes.size();
}

bool KeptModule::ReleaseAndCheckEmpty() {
    factories_.clear();
    auto canUnload = reinterpret_cast<HRESULT(STDAPICALLTYPE*)()>(
        reinterpret_cast<void*>(module_ ? GetProcAddress(module_.get(), "DllCanUnloadNow") : nullptr));
    return canUnload && canUnload() == S_OK;
}

HostPair::HostPair(fake_browser::FakeBrowser& browser, fake_browser::BrowserWindow& window,
                   const StageClock& clock, const fixtures::AtlHost& atl)
    : browser_(browser), window_(window), clock_(clock), atl_(atl), atlModule_(GetModuleHandleA("atl.dll")) {}

HRESULT HostPair::SaveState(const HostedControl& control) {
    state_.reset();
    if (control.properties.empty()) return S_OK;  // atl's InitNew, as our empty bag loads defaults
    if (!control.beforeCycle()) return E_FAIL;
    ComPtr<IPersistPropertyBag> bagged;
    HRESULT hr = CoCreateInstance(control.clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IPersistPropertyBag,
                                  bagged.put_void());
    if (SUCCEEDED(hr)) {
        // The page's texts, as the plug-in's bag hands them over.
        std::map<std::wstring, std::wstring> texts;
        for (const auto& [name, value] : control.properties) texts[Widened(name)] = Widened(value);
        ComPtr<IPropertyBag> bag(new fixtures::TextBag(std::move(texts)));
        hr = bagged->Load(bag.get(), nullptr);
    }
    ComPtr<IPersistStreamInit> persist;
    if (SUCCEEDED(hr)) hr = bagged->QueryInterface(IID_IPersistStreamInit, persist.put_void());
    if (SUCCEEDED(hr)) hr = CreateStreamOnHGlobal(nullptr, TRUE, state_.put());
    if (SUCCEEDED(hr)) hr = persist->Save(state_.get(), TRUE);
    persist.reset();
    bagged.reset();
    control.afterCycle();
    return hr;
}

bool HostPair::OurCycle(const HostedControl& control, Comparison* figures) {
    if (!control.beforeCycle()) return false;
    fake_browser::Attributes attributes = control.properties;
    const std::string classid = fixtures::PageClassId(control.clsid);
    attributes.insert(attributes.begin(), {"classid", classid.c_str()});
    window_.ClearMessages();  // the paint log keeps its storage: no growth of its own
    const StageTotals before = clock_.Read();
    const LARGE_INTEGER start = Now();
    PluginInstance instance(browser_, attributes);
    // The call alone: the fake browser's own SetWindow pumps the queue as well.
    const NPError shown = browser_.plugin().setwindow(instance.npp(), &window_.npWindow());
    const LARGE_INTEGER created = Now();
    PumpMessages();
    const LARGE_INTEGER settled = Now();
    const bool active =
        instance.newResult() == NPERR_NO_ERROR && shown == NPERR_NO_ERROR && control.active(window_.handle());
    const NPError destroyed = instance.Destroy();
    PumpMessages();
    const LARGE_INTEGER released = Now();
    const StageTotals after = clock_.Read();
    const bool gone = destroyed == NPERR_NO_ERROR && Descendants(window_.handle()) == 0 &&
                      control.released() && fake_browser::FakeBrowser::liveBlocks() == 0;
    control.afterCycle();
    if (figures) {
        figures->ours.Add(start, created, settled, released);
        double inCreation = 0, inTeardown = 0;
        for (size_t stage = 0; stage < size_t(Stage::count); ++stage) {
            const double ms = Milliseconds(after.ticks[stage] - before.ticks[stage]);
            figures->stages[stage].push_back(ms);
            figures->stageCalls[stage] = after.calls[stage] - before.calls[stage];
            (kStageNames[stage].inCreation ? inCreation : inTeardown) += ms;
        }
        figures->creationRest.push_back(figures->ours.creation.back() - inCreation);
        figures->teardownRest.push_back(figures->ours.teardown.back() - inTeardown);
    }
    return active && gone;
}

bool HostPair::AtlCycle(const HostedControl& control, Comparison* figures) {
    if (!control.beforeCycle()) return false;
    if (state_) {
        const LARGE_INTEGER origin{};
        state_->Seek(origin, STREAM_SEEK_SET, nullptr);
    }
    const LARGE_INTEGER start = Now();
    // An empty text hosts nothing; AtlAxCreateControl then hosts the control with its state.
    OwnedWindow host(CreateWindowExW(0, L"AtlAxWin", L"", WS_CHILD | WS_VISIBLE, kPosition.left,
                                     kPosition.top, kPosition.right - kPosition.left,
                                     kPosition.bottom - kPosition.top, window_.handle(), nullptr, atlModule_,
                                     nullptr));
    ComPtr<IUnknown> container;
    const HRESULT hosted =
        host ? atl_.Create(control.clsid, host.get(), state_.get(), container.put()) : E_FAIL;
    const LARGE_INTEGER created = Now();
    PumpMessages();
    const LARGE_INTEGER settled = Now();
    const bool active = SUCCEEDED(hosted) && control.active(window_.handle());
    container.reset();
    host.reset();
    PumpMessages();
    const LARGE_INTEGER released = Now();
    const bool gone = Descendants(window_.handle()) == 0 && control.released();
    control.afterCycle();
    if (figures) figures->atl.Add(start, created, settled, released);
    return active && gone;
}

bool HostPair::Pair(const HostedControl& control, bool oursFirst, Comparison* figures) {
    if (oursFirst) return OurCycle(control, figures) && AtlCycle(control, figures);
    return AtlCycle(control, figures) && OurCycle(control, figures);
}

bool HostPair::Compare(const HostedControl& control, int warmUp, int pairs, Comparison& figures,
                       int sampleEvery, long long memorySlackBytes) {
    const HRESULT saved = SaveState(control);
    if (FAILED(saved)) {
        std::printf("%s: its state could not be saved for atl (0x%08lX)\n", control.name,
                    static_cast<unsigned long>(saved));
        return false;
    }
    for (int i = 0; i < warmUp; ++i)
        if (!Pair(control, i % 2 == 0, nullptr)) {
            std::printf("%s: a warm-up cycle did not host and release it\n", control.name);
            return false;
        }
    figures = Comparison{};
    // Every figure's storage first, so that the samples show only the hosts.
    figures.ours.Reserve(pairs);
    figures.atl.Reserve(pairs);
    figures.creationRest.reserve(pairs);
    figures.teardownRest.reserve(pairs);
    figures.stages.assign(size_t(Stage::count), {});
    for (auto& column : figures.stages) column.reserve(pairs);
    figures.stageCalls.assign(size_t(Stage::count), 0);
    std::vector<Sample> checkpoints;
    if (sampleEvery > 0) checkpoints.reserve(pairs / sampleEvery);
    const Sample first = TakeSample();
    for (int i = 1; i <= pairs; ++i) {
        if (!Pair(control, i % 2 == 1, &figures)) {
            std::printf("%s: pair %d did not host and release it\n", control.name, i);
            return false;
        }
        if (sampleEvery > 0 && i % sampleEvery == 0) checkpoints.push_back(TakeSample());
    }
    if (sampleEvery > 0) {
        std::printf("%s: the process over %d pairs of cycles (one in each host)\n", control.name, pairs);
        PrintGrowth(first, checkpoints, sampleEvery, memorySlackBytes);
    }
    {
        WindowCounter counter;
        if (!OurCycle(control, nullptr)) return false;
        figures.ourWindowsMade = counter.count();
    }
    {
        WindowCounter counter;
        if (!AtlCycle(control, nullptr)) return false;
        figures.atlWindowsMade = counter.count();
    }
    return true;
}

void PrintComparison(const HostedControl& control, const Comparison& figures, double target, double aim) {
    std::printf("%s: %zu pairs of cycles in a 320x200 browser window, the hosts in turn\n", control.name,
                figures.ours.cycle.size());
    std::printf(" NPOVAX.dll through the fake browser (%d windows made per cycle)\n", figures.ourWindowsMade);
    PrintStage("NPP_New and NPP_SetWindow: control active in place", figures.ours.creation);
    PrintStage("queued messages: initial update, first paint", figures.ours.queued);
    PrintStage("NPP_Destroy and its messages: released", figures.ours.teardown);
    PrintStage("whole cycle", figures.ours.cycle);
    std::printf(" Wine's atl host window (%d windows made per cycle)\n", figures.atlWindowsMade);
    PrintStage("AtlAxWin and AtlAxCreateControl: active in place", figures.atl.creation);
    PrintStage("queued messages: initial update, first paint", figures.atl.queued);
    PrintStage("DestroyWindow and its messages: released", figures.atl.teardown);
    PrintStage("whole cycle", figures.atl.cycle);
    std::printf(" NPOVAX.dll's stages per cycle, from its stage clock\n");
    for (size_t stage = 0; stage < size_t(Stage::count); ++stage) {
        if (stage == size_t(Stage::controlRelease))
            PrintStage("rest of NPP_SetWindow: bag, type info, sinks, extent", figures.creationRest);
        PrintStage(kStageNames[stage].label, figures.stages[stage], kMs,
                   "calls " + std::to_string(figures.stageCalls[stage]));
    }
    PrintStage("rest of NPP_Destroy: frame, document, messages", figures.teardownRest);
    PrintRatio(std::string(control.name) + ": ours / atl, whole cycles of each pair",
               RatiosPerCycle(figures.ours.cycle, figures.atl.cycle), target, aim);
}

}  // namespace bench
