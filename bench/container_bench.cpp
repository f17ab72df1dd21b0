// How long "NPOVAX.dll" takes to host a control and let it go next to Wine's atl host window, for
// the Search control, the Hyperlink control and the test control: the hosts take turns cycle by
// cycle in one browser window, with the same saved properties, and TRESSEL.OCX stays loaded on
// both sides (the benchmark holds its class objects, so no side loads it again); ours over atl's
// per pair of cycles, NPOVAX.dll's stage clock per cycle, and whether the process keeps anything
// of a thousand pairs. No agent runs and none can start: the Search control's initial update finds
// none at once in both hosts, so the agent's own time is in neither.
#include <windows.h>
#include <ole2.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "agent_driver.h"
#include "fake_browser.h"
#include "host_comparison.h"
#include "test_control.h"
#include "tressel_type_library.h"

using fake_browser::BrowserWindow;
using fake_browser::FakeBrowser;
using namespace bench;

namespace {

constexpr int kWarmUpPairs = 50;
constexpr int kPairs = 1000;
constexpr int kSampleEvery = 250;
// Growth of private bytes below this over the cycles counts as none: the heaps keep some slack.
constexpr long long kMemorySlackBytes = 256 * 1024;
constexpr double kTargetRatio = 1.0;
constexpr double kAimRatio = 0.8;

constexpr int kQueryLineId = 201;
constexpr int kLinkButtonId = 204;

struct FoundChild {
    int id;
    HWND window;
};

BOOL CALLBACK MatchId(HWND window, LPARAM found) {
    auto* wanted = reinterpret_cast<FoundChild*>(found);
    if (GetDlgCtrlID(window) != wanted->id || !IsWindowVisible(window)) return TRUE;
    wanted->window = window;
    return FALSE;
}

// Whether a shown window with the child identifier lies under the browser's window.
bool ShowsChild(HWND browserWindow, int id) {
    FoundChild found{id, nullptr};
    EnumChildWindows(browserWindow, MatchId, reinterpret_cast<LPARAM>(&found));
    return found.window != nullptr;
}

// The test control's class, registered for one cycle at a time, so that its records of its
// instances do not pile up in the process.
class TestControlCycles {
public:
    TestControlCycles() : clsid_(fixtures::TestControlClsid(60)) {
        config_.has.objectSafety = true;
        // The fixture builds its type information at every call, which no real control does;
        // without it the container's share of the cycle is what it is for the shipped controls.
        config_.has.provideClassInfo = false;
    }
    HostedControl Subject() {
        HostedControl subject{"the test control", clsid_, {}, [this](HWND) {
                                  return class_ && class_->last() && class_->last()->inPlaceActive();
                              }};
        subject.beforeCycle = [this] {
            class_ = std::make_unique<fixtures::TestControlClass>(clsid_, config_);
            return class_->registration() == S_OK;
        };
        subject.released = [this] { return class_ && class_->allReleased(); };
        subject.afterCycle = [this] { class_.reset(); };
        return subject;
    }

private:
    CLSID clsid_;
    fixtures::TestControlConfig config_;
    std::unique_ptr<fixtures::TestControlClass> class_;
};

}  // namespace

int main() {
    if (FAILED(OleInitialize(nullptr))) {
        std::printf("container_bench: OLE did not start\n");
        return 1;
    }
    int result = 1;
    {
        agent_driver::AgentRegistryGuard agentKey;
        agent_driver::EndRunningAgents();
        agentKey.RemoveKey();
        StageClock clock;  // before the browser loads NPOVAX.dll
        FakeBrowser browser("NPOVAX.dll");
        fixtures::AtlHost atl;
        KeptModule tressel("TRESSEL.OCX", {__uuidof(Search), __uuidof(Hyperlink)});
        BrowserWindow window;
        TestControlCycles testControl;
        if (!browser.started())
            std::printf("container_bench: NPOVAX.dll did not start\n");
        else if (!atl.ready())
            std::printf("container_bench: atl.dll has no AtlAxWinInit\n");
        else if (!clock.ready())
            std::printf("container_bench: NPOVAX.dll's stage clock could not be set up\n");
        else if (!tressel.ready())
            std::printf("container_bench: TRESSEL.OCX's class objects are not there\n");
        else {
            std::printf("container_bench: TRESSEL.OCX stays loaded on both sides (its class objects are "
                        "held); no agent runs or can start\n");
            const HostedControl subjects[] = {
                {"Search control",
                 __uuidof(Search),
                 {{"QueryString", "Query Text:"}, {"ActiveBase", "AntiVirus"}},
                 [](HWND browserWindow) { return ShowsChild(browserWindow, kQueryLineId); }},
                {"Hyperlink control",
                 __uuidof(Hyperlink),
                 {{"Title", "Annual report"},
                  {"Path", "C:\\Docs\\annual report.txt"},
                  {"HSEARCHDOCUMENT", "7"},
                  {"Query", "report"},
                  {"SEARCHSET_INDEX", "0"},
                  {"STATE", "0"}},
                 [](HWND browserWindow) { return ShowsChild(browserWindow, kLinkButtonId); }},
                testControl.Subject(),
            };
            HostPair hosts(browser, window, clock, atl);
            bool all = true;
            for (const HostedControl& subject : subjects) {
                Comparison figures;
                if (!hosts.Compare(subject, kWarmUpPairs, kPairs, figures, kSampleEvery, kMemorySlackBytes)) {
                    all = false;
                    break;
                }
                PrintComparison(subject, figures, kTargetRatio, kAimRatio);
            }
            if (all && !tressel.ReleaseAndCheckEmpty())
                std::printf("container_bench: TRESSEL.OCX still holds a control\n");
            else if (all)
                result = browser.Shutdown() == NPERR_NO_ERROR ? 0 : 1;
        }
    }
    OleUninitialize();
    return result;
}
