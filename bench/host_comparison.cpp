#include "host_comparison.h"

#include <ocidl.h>

#include <algorithm>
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

double Percentile(const std::vector<double>& sorted, int percent) {
    return sorted[std::min(sorted.size() - 1, sorted.size() * percent / 100)];
}

double TicksToMilliseconds(LONGLONG ticks) {
    LARGE_INTEGER zero{}, to{};
    to.QuadPart = ticks;
    return Milliseconds(zero, to);
}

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

Spread SpreadOf(std::vector<double> values) {
    if (values.empty()) return {0, 0, 0};
    std::sort(values.begin(), values.end());
    return {Percentile(values, 50), Percentile(values, 25), Percentile(values, 75)};
}

void PrintSpread(const char* label, const std::vector<double>& milliseconds) {
    const Spread spread = SpreadOf(milliseconds);
    std::printf("  %-56s median %7.3f ms  (p25-p75 %7.3f-%7.3f)\n", label, spread.median, spread.p25,
                spread.p75);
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
        figures->ourCreation.push_back(Milliseconds(start, created));
        figures->ourQueued.push_back(Milliseconds(created, settled));
        figures->ourTeardown.push_back(Milliseconds(settled, released));
        figures->ourCycle.push_back(Milliseconds(start, released));
        double inCreation = 0, inTeardown = 0;
        for (size_t stage = 0; stage < size_t(Stage::count); ++stage) {
            const double ms = TicksToMilliseconds(after.ticks[stage] - before.ticks[stage]);
            figures->stages[stage].push_back(ms);
            figures->stageCalls[stage] = after.calls[stage] - before.calls[stage];
            (kStageNames[stage].inCreation ? inCreation : inTeardown) += ms;
        }
        figures->creationRest.push_back(figures->ourCreation.back() - inCreation);
        figures->teardownRest.push_back(figures->ourTeardown.back() - inTeardown);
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
    if (figures) {
        figures->atlCreation.push_back(Milliseconds(start, created));
        figures->atlQueued.push_back(Milliseconds(created, settled));
        figures->atlTeardown.push_back(Milliseconds(settled, released));
        figures->atlCycle.push_back(Milliseconds(start, released));
    }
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
    for (auto* column : {&figures.ourCreation, &figures.ourQueued, &figures.ourTeardown, &figures.ourCycle,
                         &figures.atlCreation, &figures.atlQueued, &figures.atlTeardown, &figures.atlCycle,
                         &figures.ratios, &figures.creationRest, &figures.teardownRest})
        column->reserve(pairs);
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
        figures.ratios.push_back(figures.ourCycle.back() / figures.atlCycle.back());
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
                figures.ratios.size());
    std::printf(" NPOVAX.dll through the fake browser (%d windows made per cycle)\n", figures.ourWindowsMade);
    PrintSpread("NPP_New and NPP_SetWindow: control active in place", figures.ourCreation);
    PrintSpread("queued messages: initial update, first paint", figures.ourQueued);
    PrintSpread("NPP_Destroy and its messages: released", figures.ourTeardown);
    PrintSpread("whole cycle", figures.ourCycle);
    std::printf(" Wine's atl host window (%d windows made per cycle)\n", figures.atlWindowsMade);
    PrintSpread("AtlAxWin and AtlAxCreateControl: active in place", figures.atlCreation);
    PrintSpread("queued messages: initial update, first paint", figures.atlQueued);
    PrintSpread("DestroyWindow and its messages: released", figures.atlTeardown);
    PrintSpread("whole cycle", figures.atlCycle);
    std::printf(" NPOVAX.dll's stages per cycle, from its stage clock\n");
    for (size_t stage = 0; stage < size_t(Stage::count); ++stage) {
        if (stage == size_t(Stage::controlRelease))
            PrintSpread("rest of NPP_SetWindow: bag, type info, sinks, extent", figures.creationRest);
        const Spread spread = SpreadOf(figures.stages[stage]);
        std::printf("  %-56s median %7.3f ms  (p25-p75 %7.3f-%7.3f)  calls %ld\n", kStageNames[stage].label,
                    spread.median, spread.p25, spread.p75, figures.stageCalls[stage]);
    }
    PrintSpread("rest of NPP_Destroy: frame, document, messages", figures.teardownRest);
    const Spread ratio = SpreadOf(figures.ratios);
    std::printf("%s: ours / atl per cycle %.3f (p25-p75 %.3f-%.3f), target <= %.1f: %s, aim <= %.1f: %s\n",
                control.name, ratio.median, ratio.p25, ratio.p75, target,
                ratio.median <= target ? "met" : "not met", aim, ratio.median <= aim ? "met" : "not met");
}

}  // namespace bench
